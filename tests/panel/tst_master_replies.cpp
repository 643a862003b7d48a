// SPDX-License-Identifier: MIT
// The master module's answers, written into the line as a module would, and
// what the window makes of them when the 500 ms are over.
#include <unistd.h>

#include "panel_fixture.h"
#include "protocol/master_reply.h"

using namespace ledcfg;
using namespace ledcfg::testing;

class TestMasterReplies : public QObject {
  Q_OBJECT

 private:
  // Sends the command, answers it from the far end and lets the wait end.
  static void AskAndAnswer(PanelFixture& f, const char* button, const QByteArray& reply) {
    f.Click(button);
    // 'R' is 6 bytes, 'E' 7.
    const int frame = QByteArrayView(button) == "Command8" ? 6 : 7;
    QCOMPARE(f.line1.Read(frame).left(2), QByteArray::fromHex("BFC3"));
    QVERIFY(f.timer.IsArmed());
    QCOMPARE(f.timer.interval_ms(), kReplyWaitMs);
    if (!reply.isEmpty()) {
      QVERIFY(f.line1.Write(reply));
      QTRY_COMPARE(f.link.BytesWaiting(), int(reply.size()));
    }
    f.timer.Fire();
    QVERIFY(!f.timer.IsArmed());
  }

 private slots:
  void Replies_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("error");
    const QString failed = U("与主控模块通信失败！");
    const QString bad = U("与主控模块通信数据错误！");
    auto row = [](const char* name, const char* button, const QByteArray& reply, const char* shows,
                  const QString& error) {
      QTest::newRow(name) << QString(button) << reply << QString(shows) << error;
    };
    row("good after R", "Command8", QByteArray::fromHex("BFC35231371A"), "17", {});
    row("good after E", "Command9", QByteArray::fromHex("BFC35230381A"), "8", {});
    row("channel 0", "Command8", QByteArray::fromHex("BFC35230301A"), "0", {});
    // One the list does not hold is named: the selection would pass for it.
    row("channel 45 is not in the list", "Command8", QByteArray::fromHex("BFC35234351A"), "5",
        U("主控模块回复的信道是45，信道列表中没有此信道！"));
    // The list holds 0 to 31: its last entry, one past it, and the last a reply can say.
    row("channel 31, the last entry", "Command8", QByteArray::fromHex("BFC35233311A"), "31", {});
    row("channel 32, one past the list", "Command8", QByteArray::fromHex("BFC35233321A"), "5",
        U("主控模块回复的信道是32，信道列表中没有此信道！"));
    row("channel 99", "Command8", QByteArray::fromHex("BFC35239391A"), "5",
        U("主控模块回复的信道是99，信道列表中没有此信道！"));
    row("wrong letter", "Command9", QByteArray::fromHex("BFC34532331A"), "5", bad);
    row("letter for a digit", "Command8", QByteArray::fromHex("BFC35241311A"), "5", bad);
    row("exactly 4 bytes", "Command8", QByteArray::fromHex("BFC35231"), "5", bad);
    row("3 bytes", "Command8", QByteArray::fromHex("BFC352"), "5", failed);
    row("none", "Command9", QByteArray(), "5", failed);
    row("30 bytes", "Command8", QByteArray::fromHex("BFC3523233") + QByteArray(25, '\x11'), "23",
        {});
    // An adapter that hears its own transmission gives the frame back first.
    row("R echoed, then the answer", "Command8",
        QByteArray::fromHex("BFC35230351A") + QByteArray::fromHex("BFC35231371A"), "17", {});
    row("E echoed, then the answer", "Command9",
        QByteArray::fromHex("BFC34530351A5A") + QByteArray::fromHex("BFC35230381A"), "8", {});
    // Alone, the echo is what a module on channel 5 would answer too: the
    // list keeps 5, and the box says it may be an echo.
    row("R echoed alone", "Command8", QByteArray::fromHex("BFC35230351A"), "5",
        U("只收到与发出的帧相同的字节：可能是适配器的回显，没有主控模块回答；也可能是主控模块的信道"
          "正是5。"));
  }
  void Replies() {
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(QString, shows);
    QFETCH(QString, error);
    PanelFixture f;
    f.Start();
    f.Pick("Combo12", 5);
    AskAndAnswer(f, button.toLatin1().constData(), reply);
    QCOMPARE(f.Shows("Combo12"), shows);
    QCOMPARE(f.dialogs.Errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f.window->ReadPanelSettings().fields[Field::kChannel], shows);
  }

  void ReportedChannelIsWhatTheNextCommandSends() {
    PanelFixture f;
    f.Start();
    AskAndAnswer(f, "Command8", QByteArray::fromHex("BFC35231371A"));
    f.Type("Combo2", "1");
    f.Click("Command5");
    QCOMPARE(f.line1.Read(7), QByteArray::fromHex("81C04331371A5F"));
  }

  void ACommandWhileWaitingDiscardsTheReplySoFar() {
    PanelFixture f;
    f.Start();
    f.Click("Command8");
    f.line1.Read(6);
    f.line1.Write(QByteArray::fromHex("BFC35231371A"));
    QTRY_COMPARE(f.link.BytesWaiting(), 6);
    f.Click("Command4");
    f.line1.Read(16);
    QCOMPARE(f.link.BytesWaiting(), 0);
    f.timer.Fire();
    QCOMPARE(f.dialogs.Errors(), QStringList{U("与主控模块通信失败！")});
    QCOMPARE(f.Shows("Combo12"), QString("23"));
  }

  void ALateReplyWaitsForTheNextReset() {
    PanelFixture f;
    f.Start();
    AskAndAnswer(f, "Command8", {});
    f.line1.Write(QByteArray::fromHex("BFC35231371A"));
    QTRY_COMPARE(f.link.BytesWaiting(), 6);
    AskAndAnswer(f, "Command8", {});
    QCOMPARE(f.dialogs.Errors().size(), 2);
    QCOMPARE(f.Shows("Combo12"), QString("23"));
  }

  // The port lost while the answer is awaited is one fault, told once: no
  // box after it blames the module.
  void PortGoneBeforeTheTickIsTheLossAlone() {
    PanelFixture f;
    f.Start();
    f.Click("Command9");
    f.line1.Read(7);
    f.line1.CloseFarEnd();
    QTRY_VERIFY(!f.link.IsOpen());
    f.timer.Fire();
    QCOMPARE(f.dialogs.Errors(), QStringList{U("串口已断开！请检查连接后重新选择串口！")});
  }

  void AReplyInPiecesAroundTheTick() {
    PanelFixture f;
    f.Start();
    f.Click("Command8");
    f.line1.Read(6);
    // Three bytes are in when the 500 ms are over; the rest comes late.
    f.line1.Write(QByteArray::fromHex("BFC352"));
    QTRY_COMPARE(f.link.BytesWaiting(), 3);
    f.timer.Fire();
    f.line1.Write(QByteArray::fromHex("31371A"));
    QTRY_COMPARE(f.link.BytesWaiting(), 3);
    QCOMPARE(f.dialogs.Errors(), QStringList{U("与主控模块通信失败！")});
    QCOMPARE(f.Shows("Combo12"), QString("23"));
    // The late half is left for the next command's reset, and does not confuse it.
    AskAndAnswer(f, "Command8", QByteArray::fromHex("BFC35230391A"));
    QCOMPARE(f.Shows("Combo12"), QString("9"));
    QCOMPARE(f.dialogs.Errors().size(), 1);
  }

  void AHugeReplyKeepsOnlyWhatTheCheckNeeds() {
    PanelFixture f;
    f.Start();
    f.Click("Command8");
    f.line1.Read(6);
    const QByteArray flood = QByteArray::fromHex("BFC35231351A") + QByteArray(99994, '\x55');
    // The line takes what its buffers hold and refuses the rest.
    const ssize_t taken = ::write(f.line1.far_end(), flood.constData(), flood.size());
    QVERIFY(taken > 6);
    // The program's buffer fills to its size and takes no more.
    QTRY_COMPARE(f.link.BytesWaiting(), kReceiveBufferSize);
    f.timer.Fire();
    QCOMPARE(f.Shows("Combo12"), QString("15"));
    QVERIFY(f.dialogs.Errors().isEmpty());
    // After the flood the next command's reply still comes through.
    AskAndAnswer(f, "Command9", QByteArray::fromHex("BFC35230331A"));
    QCOMPARE(f.Shows("Combo12"), QString("3"));
    QVERIFY(f.dialogs.Errors().isEmpty());
  }

  void NoiseWhileIdleIsClearedByTheNextCommand() {
    PanelFixture f;
    f.Start();
    QByteArray noise;
    for (int i = 0; i < 3000; ++i) noise += char((i * 37 + 11) & 0xFF);
    f.line1.Write(noise);
    QTRY_COMPARE(f.link.BytesWaiting(), int(noise.size()));
    QVERIFY(f.dialogs.shown.empty());
    AskAndAnswer(f, "Command8", QByteArray::fromHex("BFC35232351A"));
    QCOMPARE(f.Shows("Combo12"), QString("25"));
    QVERIFY(f.dialogs.shown.empty());
  }

  void TheRealTimerTicksOnceAfterHalfASecond() {
    PanelFixture f;
    QtReplyTimer timer;
    Form1 window(f.link, f.dialogs, timer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>("Command8"), Qt::LeftButton);
    QVERIFY(timer.IsArmed());
    f.line1.Read(6);
    f.line1.Write(QByteArray::fromHex("BFC35231391A"));
    auto* channels = window.findChild<QComboBox*>("Combo12");
    QTRY_COMPARE_WITH_TIMEOUT(channels->currentText(), QString("19"), 2000);
    QVERIFY(!timer.IsArmed());
    QVERIFY(f.dialogs.shown.empty());
  }
};

QTEST_MAIN(TestMasterReplies)
#include "tst_master_replies.moc"
