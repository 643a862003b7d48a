// ledcfg-cli on a line that drains like a real one, 960 bytes a second: a
// batch whose first frame takes seconds on the line arrives whole and in
// order, and a long frame shows its progress only on a terminal.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/command_frames.h"
#include "support/paced_far_end.h"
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

// It may have ended already while the far end was being waited for.
bool Finished(QProcess& process) {
  return process.state() == QProcess::NotRunning || process.waitForFinished(10000);
}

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
    const QString text(20000, QLatin1Char('x'));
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
    const QString progress = QString::fromUtf8(terminal.ReadUntilQuiet());
    QVERIFY2(process.exitCode() == 0, qPrintable(progress.right(300)));
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).count(QLatin1Char('\n')), 5);

    QVERIFY2(progress.contains(QString::fromUtf8("发送中 0/20004 字节，剩余约")),
             qPrintable(progress));
    QVERIFY(progress.endsWith(QStringLiteral("\r\x1b[K")));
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
