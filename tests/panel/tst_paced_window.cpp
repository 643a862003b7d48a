// SPDX-License-Identifier: MIT
// The window on a line that drains like a real one, 960 bytes a second: a
// second click while a long text is still going out, another port chosen
// meanwhile, the cursor, and closing the window before the last byte has
// left.
#include <QGuiApplication>
#include <QSignalSpy>

#include "panel_fixture.h"
#include "protocol/envelope.h"
#include "protocol/text_payload.h"
#include "support/paced_far_end.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

QByteArray FrameOf(char letter, const QString& text, bool check) {
  return Envelope(255, letter, EncodeTextPayload(text)->bytes, check);
}

// Enough line time for `bytes` on a busy machine.
int WaitMs(qint64 bytes) { return int(bytes * 2 + 3000); }

}  // namespace

class TestPacedWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fixture_ = std::make_unique<PanelFixture>();
    fixture_->Start();
  }
  void cleanup() {
    far_end_.reset();
    fixture_.reset();
  }

  // At the line's true pace: more than a second of it is busy on the cursor.
  void SecondClickWaitsBehindTheFirstFrame() {
    PanelFixture& f = *fixture_;
    far_end_ = std::make_unique<PacedFarEnd>(f.line1.far_end());
    const QString text(1500, QLatin1Char('a'));
    f.Get<QPlainTextEdit>("RichTextBox1")->setPlainText(text);
    f.Click("Command6");
    QCOMPARE(f.window->cursor().shape(), Qt::BusyCursor);
    f.Click("Command2");
    const QByteArray expected =
        FrameOf('S', text, false) + FrameOf('W', QString::fromUtf8("01行政服务中心"), true);
    QVERIFY(far_end_->WaitFor(expected.size(), WaitMs(expected.size())) == expected);
    QTRY_COMPARE(f.window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(f.dialogs.shown.empty());
  }

  // Another port chosen while a long text is on the line: the window goes
  // on answering at once, the text finishes whole on its line, and a
  // command given meanwhile goes to the port chosen, once it is open.
  void ChoosingAPortDuringAFrameHoldsNothingUp() {
    PanelFixture& f = *fixture_;
    far_end_ = std::make_unique<PacedFarEnd>(f.line1.far_end());
    const QString text(1500, QLatin1Char('c'));
    f.Get<QPlainTextEdit>("RichTextBox1")->setPlainText(text);
    f.Click("Command6");
    auto* ports = f.List("Combo1");
    ports->setCurrentIndex(1);
    emit ports->activated(1);
    // Still going out when the choice returns: nothing waited for it.
    QVERIFY(!f.link.AllSent());
    QVERIFY(f.link.DeviceName() == f.line1.device());
    f.Click("Command5");
    const QByteArray text_frame = FrameOf('S', text, false);
    QVERIFY(far_end_->WaitFor(text_frame.size(), WaitMs(text_frame.size())) == text_frame);
    QCOMPARE(f.line2.Read(7), QByteArray::fromHex("BFC34332331A58"));
    QCOMPARE(f.link.DeviceName(), f.line2.device());
    QCOMPARE(f.link.lamp(), Lamp::kRed);
    QVERIFY(f.dialogs.shown.empty());
  }

  void ShortFramesLeaveTheCursorAlone() {
    PanelFixture& f = *fixture_;
    far_end_ = std::make_unique<PacedFarEnd>(f.line1.far_end());
    f.Click("Command5");
    QCOMPARE(f.window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(far_end_->WaitFor(7, 3000), QByteArray::fromHex("BFC34332331A58"));
  }

  // On a quicker line: what is waited for is the frame's end, not its pace.
  void ClosingTheWindowLetsTheFrameFinish() {
    PanelFixture& f = *fixture_;
    // Beyond what the pseudo-terminal takes at once, so that the rest is
    // still in the program when the window goes.
    const QString text(20000, QLatin1Char('b'));
    f.Get<QPlainTextEdit>("RichTextBox1")->setPlainText(text);
    // Only that the frame finishes is looked at here, not its pace.
    constexpr int kQuickPace = 20 * kLineBytesPerSecond;
    f.link.set_bytes_per_second(kQuickPace);
    f.Click("Command6");
    QVERIFY(f.link.BytesToSend() > 0);
    far_end_ = std::make_unique<PacedFarEnd>(f.line1.far_end(), kQuickPace);
    Qt::CursorShape while_finishing = Qt::ArrowCursor;
    connect(&f.link, &SerialLink::FinishingChanged, this, [&while_finishing](bool finishing) {
      if (finishing && QGuiApplication::overrideCursor()) {
        while_finishing = QGuiApplication::overrideCursor()->shape();
      }
    });
    f.window->close();
    QVERIFY(!f.link.IsOpen());
    QCOMPARE(while_finishing, Qt::WaitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    const QByteArray expected = FrameOf('S', text, false);
    QVERIFY(far_end_->WaitFor(expected.size(), WaitMs(expected.size())) == expected);
  }

 private:
  std::unique_ptr<PanelFixture> fixture_;
  std::unique_ptr<PacedFarEnd> far_end_;
};

QTEST_MAIN(TestPacedWindow)
#include "tst_paced_window.moc"
