// SPDX-License-Identifier: MIT
// Every text of the command line's help, whole: a change to any of them
// shows here, in review. The man page is made from the same texts, and
// lists every program and command of the tables.
#include <QBuffer>
#include <QFile>
#include <QTest>

#include "cli/cli.h"
#include "cli/completion.h"
#include "cli/frame_stream.h"
#include "cli/programs.h"
#include "cli/sender.h"
#include "protocol/commands.h"

using namespace ledcfg;
using namespace ledcfg::cli;

namespace {

QString HelpOf(const QStringList& arguments) {
  QString out_text;
  QString err_text;
  QTextStream out(&out_text);
  QTextStream err(&err_text);
  QBuffer in;
  Cli cli(in, out, err);
  if (cli.Run(arguments) != 0) return QStringLiteral("(failed) ") + err_text;
  out.flush();
  return out_text;
}

}  // namespace

class TestCliTexts : public QObject {
  Q_OBJECT

 private slots:
  // Each golden is a file under goldens/, the help as the program prints
  // it. LEDCFG_REWRITE_GOLDENS=1 writes the program's output into them
  // instead (docs/DEVELOPING.md): the change is then read in review.
  void Help_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("golden");
    auto row = [](const char* name, QStringList arguments, const char* golden) {
      QTest::newRow(name) << arguments << QStringLiteral(LEDCFG_GOLDENS "/") + golden;
    };
    row("the programs", {"--help"}, "ledcfg-cli.txt");
    row("frame", {"frame", "--help"}, "ledcfg-cli-frame.txt");
    row("send", {"send", "--help"}, "ledcfg-cli-send.txt");
    row("check", {"check", "--help"}, "ledcfg-cli-check.txt");
    row("decode", {"decode", "--help"}, "ledcfg-cli-decode.txt");
    row("ports", {"ports", "--help"}, "ledcfg-cli-ports.txt");
    row("simulate", {"simulate", "--help"}, "ledcfg-cli-simulate.txt");
    row("monitor", {"monitor", "--help"}, "ledcfg-cli-monitor.txt");
    row("completion", {"completion", "--help"}, "ledcfg-cli-completion.txt");
    row("channel", {"frame", "channel", "--help"}, "ledcfg-cli-frame-channel.txt");
    row("volume", {"frame", "volume", "--help"}, "ledcfg-cli-frame-volume.txt");
    row("master-read", {"frame", "master-read", "--help"}, "ledcfg-cli-frame-master-read.txt");
    row("master-write", {"frame", "master-write", "--help"}, "ledcfg-cli-frame-master-write.txt");
    row("basic", {"frame", "basic", "--help"}, "ledcfg-cli-frame-basic.txt");
    row("extended", {"frame", "extended", "--help"}, "ledcfg-cli-frame-extended.txt");
    row("window-name", {"frame", "window-name", "--help"}, "ledcfg-cli-frame-window-name.txt");
    row("initial-content", {"frame", "initial-content", "--help"},
        "ledcfg-cli-frame-initial-content.txt");
    row("display", {"frame", "display", "--help"}, "ledcfg-cli-frame-display.txt");
  }
  void Help() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, golden);
    QFile file(golden);
    const QString help = HelpOf(arguments);
    if (qEnvironmentVariableIntValue("LEDCFG_REWRITE_GOLDENS") == 1) {
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(help.toUtf8());
      return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(help, QString::fromUtf8(file.readAll()));
  }

  // A command's help is the same whichever program asks.
  // The times the help names are the program's own: changing a constant
  // changes the help.
  void TheHelpsTimesAreTheProgramsOwn_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    using namespace ledcfg::cli;
    QTest::newRow("the answer") << QStringList{"send", "--help"}
                                << QStringLiteral("wait %1 ms").arg(ledcfg::kReplyWaitMs);
    QTest::newRow("the gap") << QStringList{"send", "--help"}
                             << QStringLiteral("%1 ms unless given").arg(kFrameGapMs);
    QTest::newRow("the silence") << QStringList{"monitor", "--help"}
                                 << QStringLiteral("more than %1 ms ends a frame").arg(kSilenceMs);
    QTest::newRow("check's wait") << QStringList{"check", "--help"}
                                  << QStringLiteral("up to %1 ms").arg(kCheckAnswerWaitMs);
  }
  void TheHelpsTimesAreTheProgramsOwn() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QVERIFY2(HelpOf(arguments).simplified().contains(said), qPrintable(HelpOf(arguments)));
  }

  void SendGivesTheSameCommandHelp() {
    for (const CommandSpec& entry : Commands()) {
      QCOMPARE(HelpOf({"send", entry.word, "--help"}), HelpOf({"frame", entry.word, "--help"}));
    }
  }

  // The tables reach every place they feed: the help, the completion and
  // the man page name every program and every command.
  void EveryProgramAndCommandIsListed() {
    if (QStringLiteral(LEDCFG_MANPAGE).isEmpty()) QSKIP("no man page on this system");
    QFile page(QStringLiteral(LEDCFG_MANPAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(page.readAll());
    const QString completion = BashCompletion();
    const QString programs = HelpOf({"--help"});
    for (const ProgramSpec& program : Programs()) {
      QVERIFY(programs.contains(QStringLiteral("\n  %1 ").arg(program.name)));
      QVERIFY2(man.contains(QStringLiteral(".SH %1\n").arg(QString(program.name).toUpper())),
               program.name);
      QVERIFY(completion.contains(QStringLiteral("    %1) words=").arg(program.name)));
    }
    const QString commands = HelpOf({"frame", "--help"});
    for (const CommandSpec& entry : Commands()) {
      QVERIFY(commands.contains(QStringLiteral("\n  %1 ").arg(entry.word)));
      QVERIFY2(man.contains(QStringLiteral(".SS %1\n").arg(entry.word)), entry.word);
      QVERIFY(completion.contains(QStringLiteral("      %1) words+=").arg(entry.word)));
    }
  }
};

QTEST_APPLESS_MAIN(TestCliTexts)
#include "tst_cli_texts.moc"
