// The command line's frames, checks and decoding, run in-process.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "cli/cli.h"
#include "cli/frame_text.h"

using namespace ledcfg::cli;

namespace {

struct Result {
  int code;
  QString out;
  QString err;
};

Result Run(const QStringList& arguments, const QString& input = {}) {
  QString out_text;
  QString err_text;
  QBuffer in;
  in.setData(input.toUtf8());
  in.open(QIODevice::ReadOnly);
  QTextStream out(&out_text);
  QTextStream err(&err_text);
  Cli cli(in, out, err);
  const int code = cli.Run(arguments);
  out.flush();
  err.flush();
  return {code, out_text, err_text};
}

QStringList Words(const char* utf8) { return QString::fromUtf8(utf8).split(QLatin1Char(' ')); }

}  // namespace

class TestCliFrames : public QObject {
  Q_OBJECT

 private slots:
  void Frames_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("hex");
    auto row = [](const char* arguments, const char* hex) {
      QTest::newRow(arguments) << QString::fromUtf8(arguments) << QString(hex);
    };
    row("channel --address 1 --channel 23", "81 C0 43 32 33 1A 58");
    row("channel --address 0 --channel 5", "80 C0 43 30 35 1A 5C");
    row("channel", "BF C3 43 32 33 1A 58");
    row("volume --address 64 --volume 11", "80 C1 4C 31 31 1A 56");
    row("master-read --channel 5", "BF C3 52 30 35 1A");
    row("master-write --channel 31", "BF C3 45 33 31 1A 5D");
    row("basic", "BF C3 41 00 01 00 01 00 02 00 01 43 1A 1B");
    row("basic --address 5 --new-address 6 --chars 16 --matrix 16",
        "85 C0 41 00 06 00 01 10 00 01 41 1A 0C");
    row("basic --address 100 --new-address 200 --rows 2 --chars 16 --oe 正向",
        "A4 C1 41 0C 08 00 02 10 11 43 1A 1F");
    row("basic --address 0 --new-address 26 --rows 2 --chars 8 --data 反向 --oe 正向 --matrix 24",
        "80 C0 41 1A 00 02 00 08 10 42 1A 19");
    row("extended --address 5 --effect 上移百叶窗",
        "85 C0 40 10 41 31 10 42 30 10 43 35 10 44 30 1A");
    row("extended --address 1 --speed 最慢 --blink 0 --align 下对齐",
        "81 C0 40 10 41 34 10 42 33 10 43 30 10 44 32 1A");
    row("window-name",
        "BF C3 57 30 31 0D 00 0D 00 0D 05 0F 0E 0B 07 0F 0E 0C 0E 0F 01 0D 06 0D 00 0D 00 0C 04 1A "
        "47");
    row("initial-content", "BF C3 53 0B 0B 0B 06 0D 03 0A 0D 0B 09 0E 02 0C 01 0D 09 1A");
    row("display --text .001C04S1", "BF C3 44 2E 30 30 31 43 30 34 53 31 1A");
    row("window-name --address=1 --text AB", "81 C0 57 41 42 1A 4E");
  }
  void Frames() {
    QFETCH(QString, arguments);
    QFETCH(QString, hex);
    const Result r = Run(QStringList{"frame"} + arguments.split(QLatin1Char(' ')));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, hex + "\n");
    QCOMPARE(r.code, 0);
  }

  void RefusedFields_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    auto row = [](const char* arguments, const char* message) {
      QTest::newRow(arguments) << QString::fromUtf8(arguments) << QString::fromUtf8(message);
    };
    row("channel --address abc", "当前屏号必须是0到255之间的整数！");
    row("channel --address 300", "当前屏号必须是0到255之间的整数！");
    row("channel --channel 123", "信道必须是0到99之间的整数！");
    row("volume --address 1", "--volume is required for volume");
    row("volume --volume 100", "喇叭音量必须是0到99之间的整数！");
    row("basic --new-address 256", "修改屏号必须是0到255之间的整数！");
    row("extended --blink 12", "闪烁次数必须是0到9之间的整数！");
    row("extended --speed fast", "--speed must be one of 最快, 快, 中, 慢, 最慢");
    row("basic --matrix 20", "--matrix must be one of 16, 24, 32");
    row("basic --data forward", "--data must be one of 正向, 反向");
    row("channel --volume 3", "unknown option \"--volume\" for channel");
    row("channel extra", "unexpected argument \"extra\"");
    row("blink", "unknown command \"blink\"");
    // An option's value is the next word as it stands; a number is never
    // another option's name.
    row("channel --channel --address 5", "missing value for --channel");
    row("channel --address", "missing value for --address");
    row("channel --address 1 --address 2", "--address is given twice");
    row("display --text a --text b", "--text is given twice");
    row("extended --speed --effect", "missing value for --speed");
    row("extended --speed 快 --speed 慢", "--speed is given twice");
    row("channel -a 1", "unknown option \"-a\" for channel");
    row("channel --", "unknown option \"--\" for channel");
    row("channel --address=", "当前屏号必须是0到255之间的整数！");
  }
  void RefusedFields() {
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    const Result r = Run(QStringList{"frame"} + arguments.split(QLatin1Char(' ')));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message + "\n");
    QCOMPARE(r.code, 2);
  }

  void TooLongText() {
    const Result r = Run({"frame", "display", "--text", QString(32766, 'x')});
    QCOMPARE(r.err, QString::fromUtf8("发送内容过长！请减少文字后重新发送！\n"));
    QCOMPARE(r.code, 2);
  }

  void DecodeFromArgumentsAndInput() {
    Result r =
        Run(Words("decode BF C3 57 30 31 0D 00 0D 00 0D 05 0F 0E 0B 07 0F 0E 0C 0E 0F 01 0D "
                  "06 0D 00 0D 00 0C 04 1A 47"));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString::fromUtf8("command: W window-name\naddress: 255\n"
                                      "text: \"01行政服务中心\"\ntext-bytes: 14\ncheck: 47 ok\n"));
    r = Run({"decode"}, "85C0410006000110000141 1A0C\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out,
             QString::fromUtf8("command: A basic\naddress: 5\nnew-address: 6\nrows: 1\n"
                               "chars: 16\ndata: 正向\noe: 反向\nmatrix: 16\ncheck: 0C ok\n"));
    r = Run(Words("decode 81C0401041341042331043301044321A"));
    QVERIFY(r.out.contains(
        QString::fromUtf8("speed: 最慢 (34)\neffect: 下移闪烁/左移/上移 (33)\nblink: 0 (30)\n"
                          "align: 下对齐 (32)\n")));
    r = Run(Words("decode BF C3 44 0D 0A 0D 0A 1A"));
    QVERIFY(r.out.contains("ambiguous"));
  }

  // 1: a frame was read but is not valid; 2: the input is not hex bytes.
  void DecodeBrokenFrames_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("code");
    QTest::newRow("wrong check byte") << "81C04332331A59"
                                      << "check: 59 wrong, expected 58" << 1;
    QTest::newRow("truncated") << "81C04332"
                               << "cut short: 81 C0 43 32" << 1;
    QTest::newRow("malformed") << "81C04341421A42"
                               << "malformed frame: the two-digit field is not two ASCII digits\n"
                                  "bytes: 81 C0 43 41 42 1A 42"
                               << 1;
    QTest::newRow("unknown letter") << "81C05A32331A58"
                                    << "noise: 81 C0 5A 32 33 1A 58" << 1;
    QTest::newRow("second frame cut short") << "81C04332331A58 81C043"
                                            << "\n\ncut short: 81 C0 43\n"
                                            << 1;
    QTest::newRow("not hex") << "81C0ZZ"
                             << "not hex bytes: \"Z\"" << 2;
    QTest::newRow("odd digits") << "81C04"
                                << "an odd number of hex digits (5): each byte is two" << 2;
    QTest::newRow("nothing") << " "
                             << "no bytes given" << 2;
  }
  void DecodeBrokenFrames() {
    QFETCH(QString, hex);
    QFETCH(QString, says);
    QFETCH(int, code);
    const Result r = Run({"decode", hex});
    QCOMPARE(r.code, code);
    QVERIFY2((r.out + r.err).contains(says), qPrintable(r.out + r.err));
  }

  // Frames captured one after the other are read one after the other; a raw
  // 0x1A in the first text does not glue the two into one bad payload.
  void DecodeGluedFrames() {
    const Result r =
        Run(Words("decode BF C3 53 0B 0B 0B 06 1A BF C3 44 68 69 1A 81 C0 43 32 33 1A 58"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QStringList frames = r.out.split(QStringLiteral("\n\n"));
    QCOMPARE(frames.size(), 3);
    QVERIFY(frames[0].startsWith(QStringLiteral("command: S initial-content\n")));
    QVERIFY(frames[1].contains(QStringLiteral("text: \"hi\"")));
    QVERIFY(frames[2].contains(QStringLiteral("check: 58 ok")));
  }

  void FrameWithoutACommandPrintsHelpOnStandardError() {
    const Result r = Run({"frame"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.startsWith(QStringLiteral("Usage: ledcfg-cli frame")));
  }

  // A text option takes the next word as it is, even one that looks like an
  // option; help is asked for only where an option stands.
  void TextValuesAreTakenAsTheyStand() {
    Result r = Run({"frame", "display", "--address", "1", "--text", "-h"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("81 C0 44 2D 68 1A\n"));
    r = Run({"frame", "display", "--address", "1", "--text", "--help"});
    QCOMPARE(r.out, QStringLiteral("81 C0 44 2D 2D 68 65 6C 70 1A\n"));
    r = Run({"frame", "display", "--address=1", "--text=a b"});
    QCOMPARE(r.out, QStringLiteral("81 C0 44 61 20 62 1A\n"));
  }

  // Characters code page 936 lacks go out as '?' as the window sends them,
  // with a warning.
  void UnmappableCharactersAreWarnedOf() {
    const Result r =
        Run({"frame", "display", "--address", "1", "--text", QString::fromUtf8("a😀한")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("81 C0 44 61 3F 3F 1A\n"));
    QCOMPARE(r.err, QString::fromUtf8("警告：2个字符无法用GBK表示，已按“?”发送\n"));
  }

  void ControlCharactersAreRefused() {
    const Result r = Run({"frame", "display", "--text",
                          QStringLiteral("a\x1a"
                                         "b")});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString::fromUtf8("发送内容含有控制字符！请删除后重新发送！\n"));
  }

  // How decode shows what a text holds: every byte can be told apart.
  void DecodeEscapes_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("line");
    QTest::newRow("backslash") << "BFC3445C1A"
                               << "text: \"\\\\\"";
    QTest::newRow("double quote") << "BFC344221A"
                                  << "text: \"\\\"\"";
    QTest::newRow("CR") << "BFC344610D1A"
                        << "text: \"a\\r\"";
    QTest::newRow("1F") << "BFC3441F1A"
                        << "text: \"\\x1F\"";
    QTest::newRow("two control bytes in a row") << "BFC34401021A"
                                                << "text: \"\\x01\\x02\"";
    QTest::newRow("blink 9") << "81C0401041311042331043391044301A"
                             << "blink: 9 (39)";
  }
  void DecodeEscapes() {
    QFETCH(QString, hex);
    QFETCH(QString, line);
    const Result r = Run({"decode", hex});
    QVERIFY2(r.out.split(QLatin1Char('\n')).contains(line), qPrintable(r.out));
  }

  void ArgumentForms() {
    Result r = Run({"frobnicate"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("unknown program \"frobnicate\"\nUsage: ledcfg-cli")));
    r = Run({"-h"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Usage: ledcfg-cli PROGRAM")));
    r = Run({"send", "--port=/dev/ledcfg-none", "channel", "--address", "0"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？\n"
                                      "(nothing sent: add --yes to send to every device)\n"));
    r = Run({"send", "--port=/dev/ledcfg-none", "--file=/nonexistent/hall.txt"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("cannot read /nonexistent/hall.txt: ")));
  }

  // A line of a file that asks for help, or names an option of the command
  // line, is a bad line: the file is refused before the port is opened (which
  // would fail with 1 here), so nothing goes out with the start-up values.
  void OptionsThatAreNoFieldsRefuseTheFile_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("--help") << "basic --address 5 --help"
                            << "a line of a file cannot ask for help (--help)";
    QTest::newRow("-h") << "channel -h --address 0 --yes"
                        << "a line of a file cannot ask for help (--help)";
    QTest::newRow("--port") << "channel --port COM2"
                            << "unknown option \"--port\" for channel";
    QTest::newRow("--keep-going") << "channel --keep-going"
                                  << "unknown option \"--keep-going\" for channel";
  }
  void OptionsThatAreNoFieldsRefuseTheFile() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("channel --address 1\n" + line.toUtf8() + "\n");
    file.close();
    const Result r = Run({"send", "--port", "/dev/ledcfg-none", "--file", path});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(path + ":2: " + message), qPrintable(r.err));
    QVERIFY(r.err.endsWith("nothing sent\n"));
  }

  void HelpOnEveryCommand_data() {
    QTest::addColumn<QString>("arguments");
    for (const char* arguments :
         {"--help", "frame --help", "send --help", "decode --help", "ports --help",
          "simulate --help", "frame channel --help", "frame volume --help",
          "frame master-read --help", "frame master-write --help", "frame basic --help",
          "frame extended --help", "frame window-name --help", "send initial-content --help",
          "send display --help"}) {
      QTest::newRow(arguments) << QString(arguments);
    }
  }
  void HelpOnEveryCommand() {
    QFETCH(QString, arguments);
    const Result r = Run(arguments.split(QLatin1Char(' ')));
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("Usage: ledcfg-cli"));
  }
};

QTEST_GUILESS_MAIN(TestCliFrames)
#include "tst_cli_frames.moc"
