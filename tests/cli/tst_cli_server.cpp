// SPDX-License-Identifier: MIT
// send, check and monitor through device servers that misbehave as a hall's
// network does: one that reads a frame and closes, one that stalls after
// the settings, one that greets with old bus bytes, one that refuses in
// words of its own, one that says nothing at all.
#include <signal.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/fake_server.h"
#include "support/isolation.h"
#include "support/program_run.h"

using ledcfg::testing::FakeServer;

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

using Result = ledcfg::testing::ProgramResult;

Result RunCli(const QStringList& arguments) { return ledcfg::testing::RunProgram(kCli, arguments); }

// The master module's answer: channel `channel`.
QByteArray Answer(int channel) {
  return QByteArray("\xBF\xC3R") + QByteArray::number(channel).rightJustified(2, '0') + "\x1A";
}

const QByteArray kChannelFrame = QByteArray::fromHex("81C04332331A58");

// A batch of three channel commands in `dir`; its path.
QString ThreeChannels(const QTemporaryDir& dir) {
  const QString path = dir.filePath("hall.txt");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write("channel --address 1\nchannel --address 2\nchannel --address 3\n");
  }
  return path;
}

}  // namespace

class TestCliServer : public QObject {
  Q_OBJECT

 private slots:
  // A server that reads the first frame and closes did not pass it on: the
  // batch stops there, naming the command and what the server did.
  void ABatchStopsWhereTheServerClosed_data() {
    QTest::addColumn<bool>("telnet");
    QTest::newRow("rfc2217") << true;
    QTest::newRow("tcp") << false;
  }
  void ABatchStopsWhereTheServerClosed() {
    QFETCH(bool, telnet);
    FakeServer::Connection way = telnet ? FakeServer::Agreeing() : FakeServer::Way();
    FakeServer server({way.ClosesOn(kChannelFrame)}, telnet);
    QTemporaryDir dir;
    const QString path = ThreeChannels(dir);
    const Result r = RunCli({"send", "--port", server.Address(), "--file", path});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(
                 path + ":1: command 1 of 3 not confirmed: it may have reached the bus, whole or "
                        "in part: the device server closed the connection\n"),
             qPrintable(r.err));
    QVERIFY2(r.err.endsWith(path + ":1: failed; 2 more commands not sent\n"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
  }

  // Over RFC 2217 a frame is sent once the server has answered a question
  // asked after it; one that never answers has not taken it.
  void AServerThatStallsTakesNothing() {
    FakeServer server({FakeServer::Agreeing().NeverConfirms()});
    const Result r = RunCli({"send", "--port", server.Address(), "channel", "--address", "1"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("the frame not confirmed: it may have reached the bus, whole or in "
                            "part: the device server confirmed nothing more for 5 s "
                            "(0 of 7 bytes confirmed)"),
             qPrintable(r.err));
    QCOMPARE(r.out, QString());
  }

  // monitor --follow waits for a server that has no device yet, said in
  // its words, and listens once it agrees.
  void TheMonitorWaitsForAServerWithoutItsDevice() {
    // Refusing for longer than an opening asks again; the probes that
    // find it taking connections count among the connections too.
    QList<FakeServer::Connection> plan(
        12, FakeServer::Way().Greeting("Device open failure: No such file\r\n").Closes());
    plan.append(FakeServer::Agreeing());
    FakeServer server(plan);
    QProcess monitor;
    monitor.start(kCli, {"monitor", "--port", server.Address(), "--follow"});
    QByteArray said;
    const auto wait_for = [&](const QByteArray& words) {
      return QTest::qWaitFor(
          [&] {
            monitor.waitForReadyRead(10);
            said += monitor.readAllStandardOutput();
            return said.contains(words);
          },
          20000);
    };
    QVERIFY(wait_for("waiting for " + server.Address().toUtf8() +
                     ": the device server says: Device open failure: No such file"));
    QVERIFY(wait_for("port there: " + server.Address().toUtf8()));
    QVERIFY(server.Send(kChannelFrame));
    QVERIFY(wait_for("C channel address=1"));
    QVERIFY(ledcfg::testing::SignalChild(monitor.processId(), SIGINT));
    QVERIFY(monitor.waitForFinished(10000));
    QCOMPARE(monitor.exitCode(), 0);
  }

  // Over tcp:// nothing confirms a frame: a server that refuses a moment
  // after it took the connection, and closes, is waited for after the last
  // frame, and the send fails naming it.
  void ARawServerThatRefusesLateFailsTheSend() {
    FakeServer server(
        {FakeServer::Way().Greeting("Port already in use\r\n").GreetsAfter(150).Closes()}, false);
    const Result r = RunCli({"send", "--port", server.Address(), "channel", "--address", "1"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("the last frame not confirmed: it may have reached the bus, whole or "
                            "in part: the device server closed the connection"),
             qPrintable(r.err));
  }

  // check through a server that takes nothing does not blame the module
  // or the cables: nothing could answer a frame that never left.
  void CheckTellsOfAServerThatTookNothing() {
    FakeServer server({FakeServer::Agreeing().NeverConfirms()});
    const Result r = RunCli({"check", "--port", server.Address(), "--json"});
    QCOMPARE(r.code, 1);
    const QJsonObject found = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(found["verdict"].toString(), QString("not-taken"));
  }

  // Asked to end while a server that stopped confirming holds the frame:
  // the frame gets its line time and a moment more, not the stall's 5 s,
  // and the end says so.
  void AnEndDoesNotWaitForAServerThatStopped() {
    FakeServer server({FakeServer::Agreeing().NeverConfirms()});
    QProcess cli;
    cli.start(kCli, {"send", "--port", server.Address(), "channel", "--address", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(server.Received().contains(kChannelFrame), 10000);
    QVERIFY(ledcfg::testing::SignalChild(cli.processId(), SIGINT));
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), 1);
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QVERIFY2(err.contains("the frame not confirmed: it may have reached the bus, whole or in part: "
                          "asked to end, and the far end had taken 0 of 7 bytes"),
             qPrintable(err));
    QVERIFY2(!err.contains("for 5 s"), qPrintable(err));
  }

  // Only an answer to a question asked confirms a frame: a server that
  // answers twice, or answers before it was asked, is given up, naming
  // that, and no frame after it is reported sent.
  void AnswersNobodyAskedForConfirmNothing_data() {
    QTest::addColumn<bool>("twice");
    QTest::newRow("answered twice") << true;
    QTest::newRow("answered unasked") << false;
  }
  void AnswersNobodyAskedForConfirmNothing() {
    QFETCH(bool, twice);
    FakeServer server({twice ? FakeServer::Agreeing().AnswersTwice()
                             : FakeServer::Way()
                                   .Greeting(ledcfg::testing::AgreeingGreeting() +
                                             ledcfg::testing::SpeedAnswer().repeated(3))
                                   .NeverReads()});
    QTemporaryDir dir;
    const QString path = ThreeChannels(dir);
    const Result r = RunCli({"send", "--port", server.Address(), "--file", path, "--gap", "0"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("the device server answered a question it was not asked"),
             qPrintable(r.err));
    // Given up with the answer that no question asked for, the first frame
    // too: it is told as one that may have reached the bus.
    // Refused at the opening, in the server's terms, not a local port's.
    QVERIFY2(r.err.contains(twice ? "command 1 of 3 not confirmed: it may have reached the bus"
                                  : QString::fromUtf8("无法使用设备服务器！ (") + server.Address() +
                                        ": the device server answered a question it was not "
                                        "asked)"),
             qPrintable(r.err));
    QCOMPARE(r.out, QString());
  }

  // What a box sends as the connection is made (a banner, an old answer
  // with channel 17) is no answer to the read that comes after it.
  void AGreetingIsNoAnswer() {
    FakeServer server({FakeServer::Way().Greeting("box v1\r\n" + Answer(17)).Replies(Answer(23))},
                      false);
    const Result r = RunCli({"send", "--port", server.Address(), "master-read"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.endsWith("channel 23\n"), qPrintable(r.out));
  }

  // A server that refuses in words of its own is quoted, and its words are
  // never bus bytes: the monitor prints no noise of them.
  void TheMonitorQuotesARefusal() {
    FakeServer server({FakeServer::Way().Greeting("Port already in use\r\n").Closes()}, false);
    const Result r = RunCli({"monitor", "--port", server.Address()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("the device server says: Port already in use"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
  }

  // Asked to end while the server is being waited for, the monitor ends
  // then, with its summary, and send says it was not sent.
  void AnEndWhileTheServerIsWaitedFor_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::newRow("monitor") << QStringList{"monitor"} << 0 << "frames: 0\n";
    QTest::newRow("send") << QStringList{"send", "channel", "--address", "1"} << 1 << "";
  }
  void AnEndWhileTheServerIsWaitedFor() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    // It takes the connection and never sets the far port.
    FakeServer server({FakeServer::Way()});
    QProcess cli;
    cli.start(kCli, arguments + QStringList{"--port", server.Address()});
    QTRY_COMPARE(server.Connections(), 1);
    QVERIFY(ledcfg::testing::SignalChild(cli.processId(), SIGTERM));
    QVERIFY(cli.waitForFinished(10000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), code);
    QVERIFY2(err.contains("asked to end while " + server.Address() + " was being opened"),
             qPrintable(err));
    // Ended, not timed out: the server's time was not waited for.
    QVERIFY2(!err.contains("within 3 s"), qPrintable(err));
    const QString printed = QString::fromUtf8(cli.readAllStandardOutput());
    QVERIFY2(out.isEmpty() ? printed.isEmpty() : printed.startsWith(out), qPrintable(printed));
  }

  // check listens to its whole window: a second answer is told.
  void CheckTellsOfASecondAnswer() {
    FakeServer server({FakeServer::Way().Replies(Answer(23) + Answer(12))}, false);
    const Result r = RunCli({"check", "--port", server.Address(), "--json"});
    QCOMPARE(r.code, 0);
    const QJsonObject found = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(found.value("verdict").toString(), QString("ok"));
    QCOMPARE(found.value("channel").toInt(), 23);
    QVERIFY(found.value("second_answer_ms").isDouble());
    const Result said = RunCli({"check", "--port", server.Address()});
    QVERIFY2(said.out.contains("note: a second answer came after "), qPrintable(said.out));
  }

  // One channel rule for the cards' and the module's channel, the
  // frame's two digits, as the window has it: 45 goes out to either, and
  // an answer outside the 0 to 31 a module holds is told with a note.
  void MasterChannelsAreTheModulesOwn() {
    FakeServer server({FakeServer::Way().Replies(Answer(45))}, false);
    const Result written = RunCli({"frame", "master-write", "--channel", "45"});
    QCOMPARE(written.code, 0);
    QVERIFY2(written.out.startsWith("BF C3 45 34 35 1A"), qPrintable(written.out));
    const Result refused = RunCli({"frame", "master-write", "--channel", "100"});
    QCOMPARE(refused.code, 2);
    QCOMPARE(refused.err, QString::fromUtf8("信道必须是0到99之间的整数！\n"));
    QCOMPARE(RunCli({"frame", "channel", "--channel", "100"}).err, refused.err);
    const Result read = RunCli({"send", "--port", server.Address(), "master-read"});
    QCOMPARE(read.code, 0);
    QVERIFY(read.out.endsWith("channel 45\n"));
    QVERIFY2(read.err.contains("note: channel 45 is outside the 0 to 31"), qPrintable(read.err));
  }
};

QTEST_GUILESS_MAIN(TestCliServer)
#include "tst_cli_server.moc"
