// SPDX-License-Identifier: MIT
// The real reply timer in the window: one master command gives exactly one
// check of the reply, 500 ms after the write, and none after it; closing the
// window while a reply is awaited leaves nothing to tick.
#include <QElapsedTimer>
#include <QSignalSpy>

#include "panel_fixture.h"
#include "protocol/master_reply.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

// A busy machine may be late with a timer, never early.
constexpr qint64 kEarliestMs = kReplyWaitMs;
constexpr qint64 kLatestMs = kReplyWaitMs + 700;

struct Window {
  PtyPair line;
  QtSerialPort port{[this](int) { return line.device(); }};
  SerialLink link{port};
  RecordingDialogs dialogs;
  QtReplyTimer timer;
  Form1 form{link, dialogs, timer};
  QElapsedTimer clock;
  QList<qint64> ticks;

  Window() {
    QObject::connect(&timer, &ReplyTimer::Tick, [this] { ticks << clock.elapsed(); });
    form.show();
  }
  void Click(const char* name) {
    QTest::mouseClick(form.findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
};

}  // namespace

class TestReplyTimer : public QObject {
  Q_OBJECT

 private slots:
  void OneCommandOneCheck() {
    Window w;
    w.clock.start();
    w.Click("Command8");
    QTRY_COMPARE_WITH_TIMEOUT(w.ticks.size(), 1, int(kLatestMs) + 1000);
    // Not armed again: no second tick can come.
    QVERIFY(!w.timer.IsArmed());
    QVERIFY2(w.ticks[0] >= kEarliestMs && w.ticks[0] <= kLatestMs,
             qPrintable(QString::number(w.ticks[0])));
    QCOMPARE(w.dialogs.Errors(), QStringList{U("与主控模块通信失败！")});
    QVERIFY(!w.timer.IsArmed());
  }

  // On its own, without the window's check disarming it: one tick, then idle.
  void TheTimerTicksOnce() {
    QtReplyTimer timer;
    QSignalSpy ticks(&timer, &ReplyTimer::Tick);
    timer.Arm(kReplyWaitMs);
    QVERIFY(timer.IsArmed());
    QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, int(kLatestMs) + 1000);
    QVERIFY(!timer.IsArmed());
  }

  // A second command while the first's reply is awaited starts the wait anew.
  void ASecondCommandStartsTheWaitAnew() {
    Window w;
    w.Click("Command8");
    // The second command comes 200 ms into the first one's wait.
    QTest::qWait(200);
    w.clock.start();
    w.Click("Command9");
    QTRY_COMPARE_WITH_TIMEOUT(w.ticks.size(), 1, int(kLatestMs) + 1000);
    QVERIFY(!w.timer.IsArmed());
    QVERIFY2(w.ticks[0] >= kEarliestMs, qPrintable(QString::number(w.ticks[0])));
  }

  void ClosingTheWindowDropsTheAwaitedReply() {
    Window w;
    w.Click("Command8");
    QVERIFY(w.timer.IsArmed());
    w.form.close();
    // Disarmed, it cannot tick.
    QVERIFY(!w.timer.IsArmed());
    QVERIFY(w.ticks.isEmpty());
    QVERIFY(w.dialogs.shown.empty());
  }
};

QTEST_MAIN(TestReplyTimer)
#include "tst_reply_timer.moc"
