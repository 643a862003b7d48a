// SPDX-License-Identifier: MIT
// The bash completion script, as bash runs it: what it offers for the words
// typed so far, file names as they are, and nothing where a value is due.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the completion script by running it in a real bash. The program under test prints the
// script once, and it is saved in a temporary folder beside a few oddly named files. Each data row
// then starts a fresh bash there, sources the script, sets the variables bash would set for the
// typed words, calls the completion function and compares the printed offers with the row's list.
QString Script() {
  QProcess cli;
  cli.start(QStringLiteral(LEDCFG_CLI), {"completion", "bash"});
  cli.waitForFinished(10000);
  return QString::fromUtf8(cli.readAllStandardOutput());
}

}  // namespace

class TestCompletion : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the rows, and a failed check here skips them all. The script
  // file closes as the function returns, so its bytes are on disk before a bash sources it.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QFile script(dir_.filePath("completion.bash"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(Script().toUtf8());
    // Files the completion must take as they are named.
    QVERIFY(QDir(dir_.path()).mkdir("files"));
    for (const char* name : {"hall one.txt", "*", "hall.txt"}) {
      QFile file(dir_.filePath(QStringLiteral("files/") + name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }

  void Offers_data() {
    QTest::addColumn<QStringList>("words");  // the last one is being typed
    QTest::addColumn<QStringList>("offered");
    auto row = [](const char* name, QStringList words, QStringList offered) {
      QTest::newRow(name) << words << offered;
    };
    row("programs", {""},
        {"frame", "send", "check", "decode", "ports", "simulate", "monitor", "completion"});
    row("completion itself", {"completion", ""}, {"bash"});
    row("completion takes one shell", {"completion", "bash", ""}, {});
    row("a choice", {"send", "--port", "COM1", "extended", "--speed", ""},
        {QString::fromUtf8("最快"), QString::fromUtf8("快"), QString::fromUtf8("中"),
         QString::fromUtf8("慢"), QString::fromUtf8("最慢")});
    row("a command's options", {"frame", "volume", "--"}, {"--address", "--volume"});
    row("send adds its own, not those of a file", {"send", "channel", "--"},
        {"--port", "--yes", "--reply-wait", "--address", "--channel"});
    row("options given are not offered again",
        {"send", "--port", "COM1", "channel", "--address", "1", "--"},
        {"--yes", "--reply-wait", "--channel"});
    row("nothing where a number is due", {"frame", "channel", "--address", ""}, {});
    row("nothing where a text is due", {"frame", "display", "--text", ""}, {});
    row("no command after --file", {"send", "--file", "hall.txt", ""},
        {"--port", "--yes", "--sheet", "--sheet-name", "--command", "--encoding", "--keep-going",
         "--gap", "--reply-wait"});
    row("encodings", {"send", "--encoding", ""}, {"utf-8", "gb18030", "utf-16le", "utf-16be"});
    row("monitor", {"monitor", "--"}, {"--port", "--raw", "--json", "--csv", "--log", "--follow"});
    row("ports by name", {"send", "--port", "COM"},
        {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"});
    row("file names stay whole", {"send", "--file", "files/hall"},
        {"files/hall one.txt", "files/hall.txt"});
    row("a star is a name, not a pattern", {"monitor", "--log", "files/*"}, {"files/*"});
  }
  void Offers() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QStringList quoted;
    // Single quotes keep an empty word as an array element and stop bash from splitting or
    // expanding the others. A row's word must therefore hold no single quote itself.
    for (const QString& word : words) quoted << "'" + word + "'";
    QProcess bash;
    bash.setWorkingDirectory(dir_.path());
    bash.start("bash", {"-c", QStringLiteral("source completion.bash; COMP_WORDS=(ledcfg-cli %1); "
                                             "COMP_CWORD=%2; _ledcfg_cli; "
                                             "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                  .arg(quoted.join(' '))
                                  .arg(words.size())});
    // Index 0 holds ledcfg-cli, so the count of words is the index of the last one: for
    // {"completion", ""} it is 2, the empty word.
    QVERIFY(bash.waitForFinished(5000));
    QCOMPARE(QString::fromUtf8(bash.readAllStandardError()), QString());
    QStringList got = QString::fromUtf8(bash.readAllStandardOutput()).split('\n');
    // With no offers printf still prints one newline, which splits into two empty strings;
    // dropping them leaves the empty list such rows expect.
    got.removeAll(QString());
    // Only file names are sorted; other offers must come in the row's order.
    if (words.last().startsWith("files/")) got.sort();
    QCOMPARE(got, offered);
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
