// SPDX-License-Identifier: MIT
// ledcfg-cli on a line that drains like a real one, 960 bytes a second: a
// frame that takes seconds on the line shows its progress on a terminal, and
// only there. On a quicker line, so as not to wait for what the pace does
// not change: a batch arrives whole and in order, and a line lost in the
// middle of a frame fails it and what follows.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "protocol/line.h"
#include "serial/line_settings.h"
#include "serial/serial_link.h"
#include "support/command_frames.h"
#include "support/paced_far_end.h"
#include "support/program_run.h"
#include "support/pty_pair.h"

using ledcfg::testing::PacedFarEnd;
using ledcfg::testing::PtyPair;

namespace {

const QString kCli = QStringLiteral(LEDCFG_CLI);

QString WriteFile(const QTemporaryDir& dir, const QString& text) {
  const QString path = dir.filePath(QStringLiteral("hall.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(text.toUtf8());
  return path;
}

using ledcfg::testing::Finished;

// Twenty times a real line: the order of the frames, not their pace.
constexpr int kQuickPace = 20 * ledcfg::kLineBytesPerSecond;

// Enough line time for `bytes` on a busy machine.
int WaitMs(qint64 bytes) { return int(bytes * 2 + 5000); }

}  // namespace

class TestCliPaced : public QObject {
  Q_OBJECT

 private slots:
  void BatchArrivesWholeAndInOrderWithProgressOnATerminal() {
    PtyPair line;
    PtyPair terminal;
    PacedFarEnd far_end(line.far_end());
    QTemporaryDir dir;
    // Two seconds on the line, of which the progress line says the time left.
    const QString text(2000, QLatin1Char('x'));
    const QString path = WriteFile(dir, QStringLiteral("initial-content --address 3 --text %1\n"
                                                       "channel --address 3 --channel 9\n"
                                                       "display --address 3 --text hi\n")
                                            .arg(text));
    using ledcfg::Command;
    using ledcfg::testing::FrameOf;
    const QByteArray expected =
        FrameOf(Command::kInitialContent, qPrintable("target=3;initial=" + text)) +
        FrameOf(Command::kChannel, "target=3;channel=9") +
        FrameOf(Command::kDisplayUpdate, "target=3;test=hi");

    QProcess process;
    // Standard error on a terminal, as when an installer runs it by hand.
    process.setStandardErrorFile(terminal.device());
    process.start(kCli, {"send", "--port", line.device(), "--file", path});
    QVERIFY(process.waitForStarted());
    const QByteArray received = far_end.WaitFor(expected.size(), WaitMs(expected.size()));
    QVERIFY(Finished(process));
    const QString progress = QString::fromUtf8(terminal.ReadNow());
    QVERIFY2(process.exitCode() == 0, qPrintable(progress.right(300)));
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).count(QLatin1Char('\n')), 5);

    // The file's rows and time left, and the long frame's bytes, counting down.
    QVERIFY2(progress.contains(QString::fromUtf8(
                 "\r\x1b[Kline 1: command 1 of 3 on the line, about 3 s left; 发送中 0/2004 字节，"
                 "剩余约3秒")),
             qPrintable(progress));
    QVERIFY(progress.contains(QString::fromUtf8("on the line, about 2 s left; 发送中 ")));
    QVERIFY(progress.contains("\r\x1b[Kline 3: command 3 of 3 on the line, under a second left"));
    QVERIFY(progress.endsWith(QStringLiteral("\r\x1b[K")));
  }

  void ABatchOfLongFramesArrivesWholeAndInOrder() {
    PtyPair line;
    PacedFarEnd far_end(line.far_end(), kQuickPace);
    QTemporaryDir dir;
    QString file;
    QByteArray expected;
    for (int i = 0; i < 4; ++i) {
      const QString text(1500 + i, QChar(u'a' + i));
      file += QStringLiteral("display --address %1 --text %2\n").arg(i).arg(text);
      expected += ledcfg::testing::FrameOf(
          ledcfg::Command::kDisplayUpdate,
          qPrintable(QStringLiteral("target=%1;test=%2").arg(i).arg(text)));
    }
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "--file", WriteFile(dir, file)});
    QVERIFY(far_end.WaitFor(expected.size(), WaitMs(expected.size())) == expected);
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 0);
  }

  // The adapter pulled out in the middle of a frame: that command failed,
  // and with --keep-going every one after it is told the port is lost, not
  // that none was opened.
  void APortLostInTheMiddleOfAFrame_data() {
    QTest::addColumn<bool>("keep_going");
    QTest::newRow("stop") << false;
    QTest::newRow("keep going") << true;
  }
  void APortLostInTheMiddleOfAFrame() {
    QFETCH(bool, keep_going);
    PtyPair line;
    auto far_end = std::make_unique<PacedFarEnd>(line.far_end(), kQuickPace);
    QTemporaryDir dir;
    const QString path = WriteFile(
        dir, QStringLiteral("display --text %1\nchannel\n").arg(QString(20000, QLatin1Char('x'))));
    QStringList arguments{"send", "--port", line.device(), "--file", path};
    if (keep_going) arguments << "--keep-going";
    QProcess process;
    process.start(kCli, arguments);
    QVERIFY(far_end->WaitFor(2000, WaitMs(2000)).size() >= 2000);
    far_end.reset();
    line.CloseFarEnd();
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 1);
    const QString lost = QString::fromUtf8("串口已断开！请检查连接后重新选择串口！\n");
    QString expected = path + ":1: " + lost;
    if (keep_going) {
      expected += path + ":1: failed\n" + path + ":2: " + lost + path + ":2: failed\n" + path +
                  ": 2 of 2 commands failed\n";
    } else {
      expected += path + ":1: failed; 1 more command not sent\n";
    }
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), expected);
  }

  // A pseudo-terminal takes a frame at once and says its queue is empty: the
  // frame is on the line only after its line time all the same, and the gap
  // before the next one starts then. The time is counted from before the
  // program started, so a loaded machine can only make it longer.
  void TheGapStartsWhenTheFrameIsOnTheLine() {
    PtyPair line;
    QTemporaryDir dir;
    const QString text(2000, QLatin1Char('x'));
    const QByteArray first =
        ledcfg::testing::FrameOf(ledcfg::Command::kDisplayUpdate, qPrintable("test=" + text));
    constexpr int kGapMs = 100;
    const QString path =
        WriteFile(dir, QStringLiteral("display --text %1\nchannel --address 1\n").arg(text));
    QElapsedTimer since_start;
    since_start.start();
    QProcess process;
    process.start(
        kCli, {"send", "--port", line.device(), "--gap", QString::number(kGapMs), "--file", path});
    const QByteArray received = line.Read(first.size() + 1, 20000);
    const qint64 second_began_ms = since_start.elapsed();
    QCOMPARE(received.left(first.size()), first);
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(second_began_ms >= ledcfg::LineTimeMs(first.size()) + kGapMs,
             qPrintable(QString::number(second_began_ms)));
  }

  // A frame whose line time runs past the stall time is still going out
  // while the system's queue is long empty (a driver, or a pseudo-terminal,
  // takes it all at once): it is sent, not a line that took nothing.
  void AFrameLongerThanTheStallTimeIsNoStall() {
    PtyPair line;
    PacedFarEnd far_end(line.far_end(), kQuickPace);
    const qint64 size = 5800 + 4;
    QVERIFY(ledcfg::LineTimeMs(size) > ledcfg::kStallMs + 500);
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "initial-content", "--text",
                         QString(5800, QLatin1Char('y'))});
    QVERIFY(far_end.WaitFor(size, WaitMs(size)).size() == size);
    QVERIFY(Finished(process));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
  }

  void NoProgressWhenStandardErrorIsNotATerminal() {
    PtyPair line;
    PacedFarEnd far_end(line.far_end());
    QProcess process;
    process.start(kCli, {"send", "--port", line.device(), "initial-content", "--text",
                         QString(2000, QLatin1Char('y'))});
    QVERIFY(far_end.WaitFor(2004, WaitMs(2004)).size() == 2004);
    QVERIFY(Finished(process));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
  }
};

QTEST_GUILESS_MAIN(TestCliPaced)
#include "tst_cli_paced.moc"
