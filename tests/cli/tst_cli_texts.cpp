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
  void Help_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, QStringList arguments, const char* text) {
      QTest::newRow(name) << arguments << QString::fromUtf8(text);
    };
    row("the programs", {"--help"},
        R"(Usage: ledcfg-cli PROGRAM ...
Configures window screens, combined screens, speakers and the master module
over a serial line, as the ledcfg window does.

Programs:
  frame       print the frame of a command
  send        send a command, or a file of them, to a port
  check       tell what is wrong with the line
  decode      say what frames hold
  ports       list the serial ports and their adapters
  simulate    a simulated bus on a pseudo-terminal
  monitor     watch the frames on a live bus
  completion  write a bash completion script
'ledcfg-cli PROGRAM --help' tells more, 'ledcfg-cli --version' the version.
)");
    row("frame", {"frame", "--help"},
        R"(Usage: ledcfg-cli frame COMMAND [fields]
Prints the command's frame as hex bytes, and nothing else.
A field that fails its check is reported on standard error (exit 2).

Commands:
  channel          'C' set the channel of control cards or speakers
  volume           'L' set the volume of speakers
  master-read      'R' read the master module's channel
  master-write     'E' set the master module's channel
  basic            'A' basic settings of a screen
  extended         '@' extended settings of a screen
  window-name      'W' the window name
  initial-content  'S' the initial display content
  display          'D' a test display update
Fields not given take the window's start-up values; 'COMMAND --help'
lists a command's.
)");
    row("send", {"send", "--help"},
        R"(Usage: ledcfg-cli send --port P [--yes] [--gap MS] COMMAND [fields]
       ledcfg-cli send --port P [--yes] [--keep-going] [--encoding E] [--gap MS]
           --file F
Sends at 9600,n,8,1 and prints each frame once it has left the port.
  --port P      COM1..COM8 (numbered as the window numbers them), a device, or a
                serial device server: rfc2217://HOST:PORT or tcp://HOST:PORT
  --yes         confirm 'channel', 'volume' and 'basic' to address 0 (every
                device); in a file, --yes on a line confirms that line
  --file F      one command a line, in the words below. '#' after white space
                starts a comment; "double quotes" know \" \\ \t \r \n,
                'single quotes' take a text as it is. Every line is checked
                before anything is sent; the first command that fails ends it.
                '-' reads standard input; at most 4 MiB.
  --encoding E  the file's encoding, utf-8, gb18030 (gbk), utf-16le or utf-16be;
                found by itself otherwise (UTF-8 with or without BOM, UTF-16
                with BOM, else GB18030; a file both read alike is refused)
  --keep-going  send the rest of the file after a command that failed
  --gap MS      the pause between two frames of a file, 50 ms unless given: a
                device takes its frame in before the next one comes (0: none)
master-read and master-write wait 500 ms, then print the channel the module
reports.
Exit 1 when the port or the module fails, 2 for a bad command or field.

Commands:
  channel          'C' set the channel of control cards or speakers
  volume           'L' set the volume of speakers
  master-read      'R' read the master module's channel
  master-write     'E' set the master module's channel
  basic            'A' basic settings of a screen
  extended         '@' extended settings of a screen
  window-name      'W' the window name
  initial-content  'S' the initial display content
  display          'D' a test display update
Fields not given take the window's start-up values; 'COMMAND --help'
lists a command's.
)");
    row("decode", {"decode", "--help"},
        R"(Usage: ledcfg-cli decode [--json] [HEX...]
Reads frames as hex bytes from the arguments, or from standard input as it
comes, and prints each one's command, address, fields, text and check byte.
A blank line ends a frame, as a silence on the line does. Bytes that make no
frame, frames cut short and malformed frames are shown too, and every frame
after them is still read.
  --json  one JSON object a frame instead, as monitor --json prints them
Exit 0 when every frame is valid; 1 when bytes made no frame or a frame is
malformed, cut short or has a wrong check byte; 2 when the input is not hex
bytes.
)");
    row("ports", {"ports", "--help"},
        R"(Usage: ledcfg-cli ports [--json]
Lists the serial ports of this system, port 1 first: its number, its device,
and what the system knows of the adapter (description, maker, USB
vendor:product id, serial number, driver). No port is opened to find out.
A serial device server on the network is not listed: give its address,
rfc2217://HOST:PORT or tcp://HOST:PORT, as the port.
  --json  one JSON object a port instead (keys in the README)
)");
    row("simulate", {"simulate", "--help"},
        R"(Usage: ledcfg-cli simulate [--channel N] [--link PATH]
Opens a pseudo-terminal that stands for the bus, prints its device first, then
every frame it receives, decoded, one per line. As the master module it answers
'R' with its channel, and takes the channel of 'E'. Ends on Ctrl-C, SIGTERM or
SIGHUP. Windows has no pseudo-terminals: there a virtual null-modem pair
(such as com0com) with a terminal on its far end stands for the bus.
  --channel N  the master module's channel at the start (0-99, default 23)
  --link PATH  also make PATH a symbolic link to the device
)");
    row("monitor", {"monitor", "--help"},
        R"(Usage: ledcfg-cli monitor --port P [--raw] [--json] [--log FILE] [--follow]
Listens on P at 9600,n,8,1 and never writes to it: prints each frame on the
line as it completes (local time, command, address, fields, text, check byte),
bytes that make no frame as noise lines of at most 64 bytes, and frames cut
short. A silence of more than 50 ms ends a frame. Ctrl-C ends it with a summary.
  --port P    COM1..COM8 (numbered as the window numbers them), a device, or a
              serial device server: rfc2217://HOST:PORT or tcp://HOST:PORT
  --raw       each frame's hex too
  --json      one JSON object a line instead (keys in the README)
  --log FILE  also append the lines to FILE
  --follow    when the port is lost (the adapter pulled out), wait for it
              to come back and go on listening
Exit 0 when ended by Ctrl-C, SIGTERM or SIGHUP; 1 when the port does not open
or is lost (without --follow), or the log cannot be written.
)");
    row("completion", {"completion", "--help"},
        R"(Usage: ledcfg-cli completion bash
Writes the bash completion of ledcfg-cli to standard output; the Debian package
installs it. By hand, in ~/.local/share/bash-completion/completions:
  ledcfg-cli completion bash > ledcfg-cli
)");
    row("channel", {"frame", "channel", "--help"},
        R"(Usage: ledcfg-cli frame|send channel [--address A] [--channel N]
'C' set the channel of control cards or speakers
  --address A  target address 0-255 (当前屏号); 0 is every device
  --channel N  wireless channel 0-99 (信道)
Not given, a field takes the window's start-up value: --address 255, --channel
23.
)");
    row("volume", {"frame", "volume", "--help"},
        R"(Usage: ledcfg-cli frame|send volume [--address A] --volume N
'L' set the volume of speakers
  --address A  target address 0-255 (当前屏号); 0 is every device
  --volume N   speaker volume 0-99 (喇叭音量), required
Not given, a field takes the window's start-up value: --address 255.
)");
    row("master-read", {"frame", "master-read", "--help"},
        R"(Usage: ledcfg-cli frame|send master-read [--channel N]
'R' read the master module's channel
  --channel N  wireless channel 0-99 (信道)
It goes to the master module at address 255.
Not given, a field takes the window's start-up value: --channel 23.
)");
    row("master-write", {"frame", "master-write", "--help"},
        R"(Usage: ledcfg-cli frame|send master-write [--channel N]
'E' set the master module's channel
  --channel N  wireless channel 0-99 (信道)
It goes to the master module at address 255.
Not given, a field takes the window's start-up value: --channel 23.
)");
    row("basic", {"frame", "basic", "--help"},
        R"(Usage: ledcfg-cli frame|send basic [--address A] [--new-address N] [--rows N]
       [--chars N] [--data D] [--oe D] [--matrix M]
'A' basic settings of a screen
  --address A      target address 0-255 (当前屏号); 0 is every device
  --new-address N  new address 1-255 (修改屏号)
  --rows N         rows 0-255 (行数)
  --chars N        characters per row 0-255 (每行汉字数)
  --data D         data direction (数据正反向): 正向, 反向
  --oe D           OE direction (OE正反向): 正向, 反向
  --matrix M       dot matrix (点阵选择): 16, 24, 32
Not given, a field takes the window's start-up value: --address 255,
--new-address 1, --rows 1, --chars 2, --data 正向, --oe 反向, --matrix 32.
)");
    row("extended", {"frame", "extended", "--help"},
        R"(Usage: ledcfg-cli frame|send extended [--address A] [--speed S] [--effect E]
       [--blink N] [--align T]
'@' extended settings of a screen
  --address A  target address 0-255 (当前屏号); 0 is every device
  --speed S    movement speed (移动速度): 最快, 快, 中, 慢, 最慢
  --effect E   movement effect (移动效果): 上移百叶窗, 下移百叶窗, 上移闪烁, 下移闪烁, 左移, 上移
  --blink N    blink count 0-9 (闪烁次数)
  --align T    alignment (对齐方式): 上对齐, 居中, 下对齐
Not given, a field takes the window's start-up value: --address 255, --speed 快,
--effect 左移, --blink 5, --align 居中.
)");
    row("window-name", {"frame", "window-name", "--help"},
        R"(Usage: ledcfg-cli frame|send window-name [--address A] [--text T]
'W' the window name
  --address A  target address 0-255 (当前屏号); 0 is every device
  --text T     the window name (窗口名称), any text but control characters
Not given, a field takes the window's start-up value: --address 255, --text
"01行政服务中心".
)");
    row("initial-content", {"frame", "initial-content", "--help"},
        R"(Usage: ledcfg-cli frame|send initial-content [--address A] [--text T]
'S' the initial display content
  --address A  target address 0-255 (当前屏号); 0 is every device
  --text T     the initial display content (初始显示内容), any text but control characters
Not given, a field takes the window's start-up value: --address 255, --text
"欢迎光临".
)");
    row("display", {"frame", "display", "--help"},
        R"(Usage: ledcfg-cli frame|send display [--address A] [--text T]
'D' a test display update
  --address A  target address 0-255 (当前屏号); 0 is every device
  --text T     the text to display (测试显示内容), any text but control characters
Not given, a field takes the window's start-up value: --address 255, --text
"测试通信协议！".
)");
  }
  void Help() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QCOMPARE(HelpOf(arguments), text);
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
