// SPDX-License-Identifier: MIT
// ledcfg-cli check over pseudo-terminals whose far ends act as each kind of
// line does: silent, echoing, with A and B swapped (every bit inverted),
// answering late, echoing and then answering or garbling, answering at once.
#include <signal.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "protocol/master_reply.h"
#include "support/isolation.h"
#include "support/pty_pair.h"

using ledcfg::testing::PtyPair;

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);
// The master read check sends: channel 99, which no module reports.
const QByteArray kRead = QByteArray::fromHex("BFC35239391A");
const QByteArray kAnswer = QByteArray::fromHex("BFC35231371A");  // channel 17

enum class Line { kSilent, kEcho, kSwapped, kLate, kEchoAndAnswer, kEchoAndGarbage, kAnswer };

QByteArray Inverted(QByteArray bytes) {
  for (char& byte : bytes) byte = char(~byte);
  return bytes;
}

}  // namespace

Q_DECLARE_METATYPE(Line)

class TestCheck : public QObject {
  Q_OBJECT

 private slots:
  void Verdicts_data() {
    QTest::addColumn<Line>("line");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("wait");
    const QStringList window;
    QTest::newRow("silent") << Line::kSilent << "no-answer" << -1 << 1 << window;
    QTest::newRow("echoing") << Line::kEcho << "echo" << -1 << 1 << window;
    QTest::newRow("A and B swapped") << Line::kSwapped << "garbled" << -1 << 1 << window;
    QTest::newRow("answering late") << Line::kLate << "late" << 17 << 1 << window;
    // A longer wait, given for a slow link, takes the same answer in time.
    QTest::newRow("answering late, with a longer wait")
        << Line::kLate << "ok" << 17 << 0 << QStringList{"--reply-wait", "1500"};
    QTest::newRow("echoing, then answering")
        << Line::kEchoAndAnswer << "echo-and-answer" << 17 << 0 << window;
    // What follows the echo is no answer: the line is garbled, not silent.
    QTest::newRow("echoing, then garbage")
        << Line::kEchoAndGarbage << "garbled" << -1 << 1 << window;
    QTest::newRow("answering") << Line::kAnswer << "ok" << 17 << 0 << window;
    // A wait shorter than the answer takes: the answer is heard, and late.
    QTest::newRow("answering, with a wait too short")
        << Line::kLate << "late" << 17 << 1 << QStringList{"--reply-wait", "1"};
  }
  void Verdicts() {
    QFETCH(Line, line);
    QFETCH(QString, verdict);
    QFETCH(int, channel);
    QFETCH(int, code);
    QFETCH(QStringList, wait);
    PtyPair far_end;
    QProcess process;
    process.start(kCli, QStringList{"check", "--port", far_end.device(), "--json"} + wait);
    QCOMPARE(far_end.Read(int(kRead.size())), kRead);
    switch (line) {
      case Line::kSilent:
        break;
      case Line::kEcho:
        far_end.Write(kRead);
        break;
      case Line::kSwapped:
        far_end.Write(Inverted(kRead));
        break;
      case Line::kLate:
        // Past the window's wait by a margin a loaded machine keeps: the
        // answer can only come later than this.
        QTest::qWait(ledcfg::kReplyWaitMs + 150);
        far_end.Write(kAnswer);
        break;
      case Line::kEchoAndAnswer:
        far_end.Write(kRead + kAnswer);
        break;
      case Line::kEchoAndGarbage:
        far_end.Write(kRead + Inverted(kAnswer));
        break;
      case Line::kAnswer:
        far_end.Write(kAnswer);
        break;
    }
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), code);
    const QJsonObject found = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(found["verdict"].toString(), verdict);
    QCOMPARE(found["channel"].isNull() ? -1 : found["channel"].toInt(), channel);
    QCOMPARE(found["answer_ms"].isNull(), channel < 0);
  }

  // The simulated bus answers as a master module does.
  void TheSimulatedBusIsOk() {
    QProcess bus;
    bus.start(kCli, {"simulate", "--channel", "9"});
    QVERIFY(bus.waitForReadyRead(10000));
    const QString device = QString::fromUtf8(bus.readLine()).trimmed();
    QProcess process;
    process.start(kCli, {"check", "--port", device});
    QVERIFY(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.startsWith("ok: the master module answered channel 9 after "), qPrintable(out));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(ledcfg::testing::SignalChild(bus.processId(), SIGTERM));
    QVERIFY(bus.waitForFinished(10000));
  }

  // In words: the verdict first, then what to look at.
  void SaysWhatToLookAt() {
    PtyPair far_end;
    QProcess process;
    process.start(kCli, {"check", "--port", far_end.device()});
    QCOMPARE(far_end.Read(int(kRead.size())), kRead);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.startsWith("no-answer: nothing came back within 1000 ms\n  look at: "),
             qPrintable(out));
  }

  void APortThatDoesNotOpenSaysWhy() {
    const QString why = QString::fromUtf8(
        "串口被占用或此串口不存在！请更改串口！ (/dev/ledcfg-no-such-port: no such device)");
    QProcess process;
    process.start(kCli, {"check", "--port", "/dev/ledcfg-no-such-port"});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), why + "\n");
    // For tools: one object all the same.
    process.start(kCli, {"check", "--port", "/dev/ledcfg-no-such-port", "--json"});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 1);
    const QJsonObject found = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(found["verdict"].toString(), QString("not-open"));
    QCOMPARE(found["problem"].toString(), why);
  }

  // However long the wait given, check ends about a second after the
  // answer, not at the end of twice the wait.
  void ALongWaitEndsAfterTheAnswer() {
    PtyPair far_end;
    QProcess process;
    process.start(kCli, {"check", "--port", far_end.device(), "--reply-wait", "60000"});
    QCOMPARE(far_end.Read(int(kRead.size())), kRead);
    far_end.Write(kAnswer);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
