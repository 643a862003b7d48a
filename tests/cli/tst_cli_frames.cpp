// SPDX-License-Identifier: MIT
// The command line's frames, checks and decoding, run in-process.
#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "cli/cli.h"
#include "cli/output.h"
#include "hall/frame_text.h"
#include "hall/sheet.h"
#include "protocol/frame_decoder.h"

using namespace ledcfg;
using namespace ledcfg::cli;

namespace {

// What one run gives back: the exit code and the two outputs apart. The tests tell three codes
// apart: 0 for success, 1 where bad frames were decoded or a file could not be written, 2 where
// the arguments or the input were refused.
struct Result {
  int code;
  QString out;
  QString err;
};

// Runs the whole command line in this process, with a buffer for standard input and strings for
// the two outputs. Each call builds its own Cli and streams, so a test may call it several times
// and compare the results. The input is set before the buffer is opened, since QBuffer does not
// take new data while it is open.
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

// Splits at each single space and keeps empty parts: two spaces in a row would make an empty
// argument. Where a frame is written over two literals, the first must therefore end in exactly
// one space.
QStringList Words(const char* utf8) { return QString::fromUtf8(utf8).split(QLatin1Char(' ')); }

}  // namespace

// Qt Test pairs the slots by name: X_data fills a table and X then runs once for each row,
// fetching the columns by the names given there. A column renamed in one of the two must be
// renamed in the other, and its type must match the one fetched.
class TestCliFrames : public QObject {
  Q_OBJECT

 private slots:
  // A frame is two address bytes, the command's letter, its fields, and 1A. The address goes as 80
  // plus its low six bits and C0 plus the rest: 100 is 0x64, so A4 C1. Under A, C, E, L and W a
  // check byte follows, the XOR from the letter to the 1A without the address: 43^32^33^1A = 58.
  // Under @, D, R and S the frame ends at its 1A.
  void Frames_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("hex");
    // The arguments serve as the row's name too, so a failure shows what was typed. They are read
    // as UTF-8 because some hold Chinese words.
    auto row = [](const char* arguments, const char* hex) {
      QTest::newRow(arguments) << QString::fromUtf8(arguments) << QString(hex);
    };
    row("channel --address 1 --channel 23", "81 C0 43 32 33 1A 58");
    // The letter the help shows stands for the command; fields may come first.
    row("C --address 1 --channel 23", "81 C0 43 32 33 1A 58");
    // The same frame as the two rows before it: neither the place of the fields nor the letter in
    // place of the name changes a byte.
    row("--address 1 --channel 23 channel", "81 C0 43 32 33 1A 58");
    row("@ --address 5", "85 C0 40 10 41 31 10 42 33 10 43 35 10 44 30 1A");
    // A one-digit channel is padded to two ASCII digits, 5 to 30 35. Address 0 is a value of its
    // own here and does not fall back to the default.
    row("channel --address 0 --channel 5", "80 C0 43 30 35 1A 5C");
    // With no fields the start-up values are used: address 255, sent as BF C3, and channel 23. The
    // check byte is the 58 of address 1 again, as the address is not part of it.
    row("channel", "BF C3 43 32 33 1A 58");
    // Address 64 is the first that needs the second address byte: its low six bits are 0, giving
    // 80, and 64 >> 6 is 1, giving C1.
    row("volume --address 64 --volume 11", "80 C1 4C 31 31 1A 56");
    row("master-read --channel 5", "BF C3 52 30 35 1A");
    row("master-write --channel 31", "BF C3 45 33 31 1A 5D");
    // The start-up values in order: new address 1 (00 01), one row (00 01), two characters (00
    // 02), data and OE in one value (00 01), and the letter for the matrix, 41 for 16, 42 for 24,
    // 43 for 32.
    row("basic", "BF C3 41 00 01 00 01 00 02 00 01 43 1A 1B");
    // The length of this frame depends on its values. New address 6 takes two bytes, 00 06, one
    // for each hex digit, but 16 characters are 0x10 and go as the single byte 10. A reader of the
    // frame cannot count on fixed offsets.
    row("basic --address 5 --new-address 6 --chars 16 --matrix 16",
        "85 C0 41 00 06 00 01 10 00 01 41 1A 0C");
    // New address 200 is 0xC8 and goes as 0C 08. Data and OE share one value, whose high digit is
    // 1 for a forward OE and low digit 1 for forward data: both forward give 11, where the
    // default, with OE reversed, gives 00 01.
    row("basic --address 100 --new-address 200 --rows 2 --chars 16 --oe 正向",
        "A4 C1 41 0C 08 00 02 10 11 43 1A 1F");
    // New address 26 is 0x1A and goes as one byte, the same as the byte that ends a frame. Whoever
    // looks for the end of a basic frame must not stop at the first 1A. Reversed data with a
    // forward OE gives 10.
    row("basic --address 0 --new-address 26 --rows 2 --chars 8 --data 反向 --oe 正向 --matrix 24",
        "80 C0 41 1A 00 02 00 08 10 42 1A 19");
    // Four groups, each of 10, a letter from 41 to 44, and a code: speed, effect, blink,
    // alignment. The fields not given keep their start-up codes, speed 31, blink 35 and alignment
    // 30. No check byte follows.
    row("extended --address 5 --effect 上移百叶窗",
        "85 C0 40 10 41 31 10 42 30 10 43 35 10 44 30 1A");
    row("extended --address 1 --speed 最慢 --blink 0 --align 下对齐",
        "81 C0 40 10 41 34 10 42 33 10 43 30 10 44 32 1A");
    // The default text mixes both forms: the digits 01 stay as 30 31, while each byte of the
    // Chinese characters is sent as two, high half first, so D0 becomes 0D 00.
    row("window-name",
        "BF C3 57 30 31 0D 00 0D 00 0D 05 0F 0E 0B 07 0F 0E 0C 0E 0F 01 0D 06 0D 00 0D 00 0C 04 1A "
        "47");
    row("initial-content", "BF C3 53 0B 0B 0B 06 0D 03 0A 0D 0B 09 0E 02 0C 01 0D 09 1A");
    row("display --text .001C04S1", "BF C3 44 2E 30 30 31 43 30 34 53 31 1A");
    row("window-name --address=1 --text AB", "81 C0 57 41 42 1A 4E");
  }
  // Standard error must be empty as well, so a frame that comes out right but with a warning fails
  // here.
  void Frames() {
    QFETCH(QString, arguments);
    QFETCH(QString, hex);
    const Result r = Run(QStringList{"frame"} + arguments.split(QLatin1Char(' ')));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, hex + "\n");
    QCOMPARE(r.code, 0);
  }

  // Each of these is refused before any frame is printed: nothing on standard output, one message
  // on standard error, exit code 2.
  void RefusedFields_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    auto row = [](const char* arguments, const char* message) {
      QTest::newRow(arguments) << QString::fromUtf8(arguments) << QString::fromUtf8(message);
    };
    // Text that is no number and a number out of range get the same message, which names the field
    // and its range.
    row("channel --address abc", "当前屏号必须是0到255之间的整数！");
    row("channel --address 300", "当前屏号必须是0到255之间的整数！");
    row("channel --channel 123", "信道必须是0到99之间的整数！");
    row("volume --address 1", "--volume is required for volume");
    row("volume --volume 100", "喇叭音量必须是0到99之间的整数！");
    row("basic --new-address 256", "修改屏号必须是1到255之间的整数！");
    // 0 is refused as a new address although it is taken as a current one: as a current address it
    // means every device, so no single device may be given it.
    row("basic --new-address 0", "修改屏号必须是1到255之间的整数！");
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
    // The last word has no word after it to be its value. This is told apart from an empty value,
    // as in --address= below, which is there but is no number.
    row("channel --address", "missing value for --address");
    // A second value is refused and does not replace the first, whether the option holds a number,
    // a text or, as below, one of a list of words.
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

  // The limit and the text's size in its frame, where a character from
  // 0x80 up in code page 936 takes two bytes of each of its own.
  void TooLongText_data() {
    // The limit counts bytes as they stand in the frame, after characters have been split, and not
    // characters. U+4E2D is two bytes in code page 936, each sent as two, so 8192 of them take
    // 8192 * 4 = 32768 bytes, over the 32765 allowed; 8191 would take 32764 and fit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("one byte over") << QString(32766, 'x') << 32766;
    QTest::newRow("in Chinese") << QString(8192, QChar(0x4E2D)) << 32768;
  }
  void TooLongText() {
    QFETCH(QString, text);
    QFETCH(int, size);
    const Result r = Run({"frame", "display", "--text", text});
    QCOMPARE(
        r.err,
        QString::fromUtf8("发送内容过长！请减少文字后重新发送！") +
            QStringLiteral(" (the text takes %1 bytes in its frame, at most 32765)\n").arg(size));
    QCOMPARE(r.code, 2);
  }

  void NothingAfterVersionOrHelp_data() {
    QTest::addColumn<QString>("first");
    QTest::newRow("--version") << "--version";
    QTest::newRow("--help") << "--help";
  }
  // Neither option may win over a stray word: the version or help text must not be printed, so a
  // mistyped command does not look like a success.
  void NothingAfterVersionOrHelp() {
    QFETCH(QString, first);
    const Result r = Run({first, "extra"});
    QCOMPARE(r.err, QStringLiteral("unexpected argument \"extra\" after %1\n").arg(first));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.code, 2);
  }

  // Takes the same kind of bytes from the arguments and, where none are given, from standard
  // input. White space between bytes has no meaning, as in the second frame, whose 1A0C stands
  // apart.
  void DecodeFromArgumentsAndInput() {
    Result r =
        Run(Words("decode BF C3 57 30 31 0D 00 0D 00 0D 05 0F 0E 0B 07 0F 0E 0C 0E 0F 01 0D "
                  "06 0D 00 0D 00 0C 04 1A 47"));
    QCOMPARE(r.code, 0);
    // text-bytes counts the text before its bytes are split: two digits and six Chinese characters
    // of two bytes each make 14, while the frame carries 2 + 24 = 26 bytes for them.
    QCOMPARE(r.out, QString::fromUtf8("command: W window-name\naddress: 255\n"
                                      "text: \"01行政服务中心\"\ntext-bytes: 14\ncheck: 47 ok\n"));
    r = Run({"decode"}, "85C0410006000110000141 1A0C\n");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out,
             QString::fromUtf8("command: A basic\naddress: 5\nnew-address: 6\nrows: 1\n"
                               "chars: 16\ndata: 正向\noe: 反向\nmatrix: 16\ncheck: 0C ok\n"));
    // A code is shown with its word and its hex value. Effect 33 stands for three words at once,
    // so all three are shown: the frame does not tell which of them was chosen.
    r = Run(Words("decode 81C0401041341042331043301044321A"));
    QVERIFY(r.out.contains(
        QString::fromUtf8("speed: 最慢 (34)\neffect: 下移闪烁/左移/上移 (33)\nblink: 0 (30)\n"
                          "align: 下对齐 (32)\n")));
    // These four bytes can be read in two ways, as CR LF twice or as the split halves of the bytes
    // DA DA. The frame does not say which, so the output has to tell the reader of it.
    r = Run(Words("decode BF C3 44 0D 0A 0D 0A 1A"));
    QVERIFY(r.out.contains("ambiguous"));
  }

  // 1: a frame was read but is not valid; 2: the input is not hex bytes.
  void DecodeBrokenFrames_data() {
    // The first two kinds differ in how much can still be told: with a wrong check byte the fields
    // are read and shown, while a frame cut short is given back as bare bytes.
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("code");
    QTest::newRow("wrong check byte") << "81C04332331A59"
                                      << "check: 59 wrong, expected 58" << 1;
    QTest::newRow("truncated") << "81C04332"
                               << "cut short: 81 C0 43 32" << 1;
    // The letters AB stand where two channel digits belong. The last byte does not match either,
    // as 43^41^42^1A is 5A and not 42, but the malformed field is what gets reported.
    QTest::newRow("malformed") << "81C04341421A42"
                               << "malformed frame: the two-digit field is not two ASCII digits\n"
                                  "bytes: 81 C0 43 41 42 1A 42"
                               << 1;
    // With no known letter there is no telling where the frame would end, so all of its bytes are
    // told as noise, the last one included.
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
  // The two outputs are searched together because the place depends on the row: what was read of a
  // frame goes to standard output, while input that is not hex is refused on standard error.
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
    // The first two frames, S and D, carry no check byte, so the next address byte follows their
    // 1A at once. The decoder must not take that BF for a check byte.
    const Result r =
        Run(Words("decode BF C3 53 0B 0B 0B 06 1A BF C3 44 68 69 1A 81 C0 43 32 33 1A 58"));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // Pieces are parted by one blank line, so splitting there gives one part for each frame.
    const QStringList frames = r.out.split(QStringLiteral("\n\n"));
    QCOMPARE(frames.size(), 3);
    QVERIFY(frames[0].startsWith(QStringLiteral("command: S initial-content\n")));
    QVERIFY(frames[1].contains(QStringLiteral("text: \"hi\"")));
    QVERIFY(frames[2].contains(QStringLiteral("check: 58 ok")));
  }

  // Decode splits its input as the monitor splits the line: bytes that make
  // no frame are told and passed over, a blank line stands for a silence,
  // and every frame after a bad one is still read. Exit 1 when anything was
  // bad, with what on standard error.
  void DecodeStreams_data() {
    // The expected outputs are built from c and r, each ending in its own newline, so the "\n" put
    // between two pieces is the blank line that parts them.
    QTest::addColumn<QString>("input");  // on standard input
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("code");
    const QString c = "command: C channel\naddress: 1\nchannel: 23\ncheck: 58 ok\n";
    const QString r = "command: R master-read\naddress: 255\nchannel: 23\n";
    QTest::newRow("two frames") << "81C04332331A58\nBFC35232331A\n" << c + "\n" + r << "" << 0;
    QTest::newRow("a stray byte before a frame")
        << "01 81 C0 43 32 33 1A 58"
        << "noise: 01\n\n" + c << "not every frame is valid: 1 bytes of no frame\n"
        << 1;
    QTest::newRow("a blank line ends a frame")
        << "81 C0 43\n\n81 C0 43 32 33 1A 58\n"
        << "cut short: 81 C0 43\n\n" + c << "not every frame is valid: 1 cut short\n"
        << 1;
    QTest::newRow("white space on the blank line")
        << "81 C0 43\n \t \n81 C0 43 32 33 1A 58\n"
        << "cut short: 81 C0 43\n\n" + c << "not every frame is valid: 1 cut short\n"
        << 1;
    // The first address byte lies between 80 and BF, and text bytes from 80 up are sent as halves
    // below 10. An 81 in the middle of a frame can thus only be a new start, and the frame before
    // it is given up as cut short.
    QTest::newRow("cut by the next frame's start")
        << "81C043 81C04332331A58"
        << "cut short: 81 C0 43\n\n" + c << "not every frame is valid: 1 cut short\n"
        << 1;
    QTest::newRow("every frame after a malformed one")
        << "81C04341421A42 BFC35232331A"
        << "malformed frame: the two-digit field is not two ASCII digits\n"
           "bytes: 81 C0 43 41 42 1A 42\n\n" +
               r
        << "not every frame is valid: 1 malformed\n"
        << 1;
    // The frame counts as bad and the exit code is 1, but its fields are still shown, with the
    // sent and the expected check byte side by side.
    QTest::newRow("a wrong check byte") << "81C04332331A59"
                                        << "command: C channel\naddress: 1\nchannel: 23\n"
                                           "check: 59 wrong, expected 58\n"
                                        << "not every frame is valid: 1 with a wrong check byte\n"
                                        << 1;
    // A single line end is plain white space. It takes an empty line, or one of nothing but white
    // space, to end a frame.
    QTest::newRow("a frame across two lines") << "81 C0 43\n32 33 1A 58\n" << c << "" << 0;
    QTest::newRow("lower case, with f and 9")
        << "bfc3 45 30 39 1a 56\n"
        << "command: E master-write\naddress: 255\nchannel: 9\ncheck: 56 ok\n"
        << "" << 0;
    // What was wrong is summed up whole: every kind, each counted.
    QTest::newRow("a wrong check byte and a malformed frame")
        << "81C04332331A59 81C04341421A42"
        << "command: C channel\naddress: 1\nchannel: 23\ncheck: 59 wrong, expected 58\n\n"
           "malformed frame: the two-digit field is not two ASCII digits\n"
           "bytes: 81 C0 43 41 42 1A 42\n"
        << "not every frame is valid: 1 with a wrong check byte, 1 malformed\n"
        << 1;
    // The kinds are counted in different units: cut, malformed and wrongly checked frames by the
    // frame, noise by the byte, hence 2 for one run of noise.
    QTest::newRow("a cut frame and noise")
        << "81C043\n\n0102"
        << "cut short: 81 C0 43\n\nnoise: 01 02\n"
        << "not every frame is valid: 1 cut short, 2 bytes of no frame\n"
        << 1;

    // The digits are counted up to the blank line, five of them here. A half byte makes the input
    // itself unusable, so the code is 2, and the good frame after it is not decoded.
    QTest::newRow("odd digits before a blank line")
        << "81 C0 4\n\n81 C0 43 32 33 1A 58"
        << ""
        << "an odd number of hex digits (5): each byte is two\n"
        << 2;
    // Decoding goes along with the reading: the frame before the bad word is already out when ZZ
    // is met. The input error then takes the place of the summary, and the code is 2 and not 1.
    QTest::newRow("what came before bad input is told")
        << "81C04332331A58\nZZ" << c << "not hex bytes: \"Z\"\n"
        << 2;
  }
  // No bytes among the arguments, so decode reads them from standard input.
  void DecodeStreams() {
    QFETCH(QString, input);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, code);
    const Result result = Run({"decode"}, input);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.code, code);
  }

  // The same as JSON: an object for every piece, bad ones too, and the check
  // byte that was expected where the one sent is wrong. Keys as documented,
  // no more.
  void DecodeJson() {
    // One argument may hold several pieces, and the arguments are read one after the other as one
    // stream. The outputs can be compared as text because QJsonObject keeps its keys sorted.
    const Result r = Run({"decode", "--json", "81C04332331A59 0102 81C0434142 1A42", "81C043"});
    QCOMPARE(r.out,
             QStringLiteral(
                 "{\"address\":1,\"check\":\"wrong\",\"command\":\"C\",\"expected_check\":\"58\","
                 "\"fields\":{\"channel\":\"23\"},\"hex\":\"81 C0 43 32 33 1A 59\",\"kind\":"
                 "\"frame\",\"name\":\"channel\"}\n"
                 "{\"hex\":\"01 02\",\"kind\":\"noise\"}\n"
                 "{\"hex\":\"81 C0 43 41 42 1A 42\",\"kind\":\"bad\",\"problem\":\"the two-digit "
                 "field is not two ASCII digits\",\"problem_code\":\"not-digits\"}\n"
                 "{\"hex\":\"81 C0 43\",\"kind\":\"incomplete\"}\n"));
    QCOMPARE(r.code, 1);
  }

  // As a sheet: a header of the words send takes, one row a frame, what is
  // no frame as comment rows, the summary apart on standard error.
  void DecodeSheet() {
    // The cut frame ends the first argument and the next one begins with 80, a new start, so it is
    // told as cut short and its bytes are not joined to what follows.
    const Result r = Run({"decode", "--csv", "81C04332331A59 0102 81C0434142 1A42 81C043",
                          "80C04330321A5B BFC34530351A5A"});
    const QString header = QStringLiteral(
        "\uFEFFcommand,address,new-address,rows,chars,data,oe,matrix,effect,speed,blink,align,"
        "channel,volume,text,yes\r\n");
    // The frame for address 0 gets yes in its last column, as send refuses a command to every
    // device without it; the one for address 255 does not need it. Channel 02 is written as the
    // number 2. The frame with the wrong check byte becomes a comment, so that sending the sheet
    // again does not send it.
    QCOMPARE(r.out, header +
                        "# frame with a wrong check byte: 81 C0 43 32 33 1A 59\r\n"
                        "# noise: 01 02\r\n"
                        "# malformed frame (the two-digit field is not two ASCII digits): "
                        "81 C0 43 41 42 1A 42\r\n"
                        "# cut short: 81 C0 43\r\n"
                        "channel,0,,,,,,,,,,,2,,,yes\r\n"
                        "master-write,255,,,,,,,,,,,5,,,\r\n");
    // The kinds come in a fixed order and not in that of the input: the noise came second in the
    // stream but is told last.
    QCOMPARE(r.err,
             "not every frame is valid: 1 with a wrong check byte, 1 malformed, 1 cut short, "
             "2 bytes of no frame\n");
    QCOMPARE(r.code, 1);
    // Two forms of output at once are refused, with the code for bad arguments.
    QCOMPARE(Run({"decode", "--csv", "--json", "0102"}).code, 2);
  }

  // decode --xlsx writes the same sheet as a workbook, which send --file
  // reads back to the frames it was made of: a text of digits, an empty
  // text and one that begins with the text mark among them.
  void DecodeWorkbookIsSentAgain() {
    // In order: a window name of digits and Chinese, an empty text, the text 00, the text '0, and
    // a frame whose check byte should be 58. Read as a number, 00 would come back as 0; with its
    // apostrophe taken for the text mark, '0 would lose a character.
    const QStringList frames = {"83C05730330B040B000B0F0D0A1A49", "81C0441A", "81C04430301A",
                                "81C04427301A", "80C04332331A5B"};
    QTemporaryDir dir;
    const QString path = dir.filePath("bus.xlsx");
    const Result r = Run(QStringList{"decode", "--xlsx", path} + frames);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.code, 1);  // the wrong check byte, a comment row of the workbook
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The workbook is read back through the sheet reader itself, so the frames can be compared
    // without opening a port. The file is declared before the source and so outlives it.
    auto opened = SheetSource(file, path, {});
    QVERIFY(std::holds_alternative<std::unique_ptr<BatchSource>>(opened));
    QStringList sent;
    while (const auto item = std::get<std::unique_ptr<BatchSource>>(opened)->Next()) {
      if (const auto* command = std::get_if<CheckedCommand>(&item->command)) {
        // The frame is built anew from the row's fields, so equality with the input shows that no
        // field was lost or changed on the way through the workbook.
        sent << QString::fromLatin1(command->built.frame.toHex().toUpper());
      } else {
        // An item that is no command holds a text. It must be empty: a row the reader has
        // something to say about would fail here instead of being passed over unseen.
        QCOMPARE(std::get<QString>(item->command), QString());
      }
    }
    // The fifth frame, the one with the wrong check byte, must not be among those sent.
    QCOMPARE(sent, frames.mid(0, 4));
    QCOMPARE(Run({"decode", "--xlsx", path, "--csv", "0102"}).code, 2);
    // The frame is good, but the workbook's directory does not exist: failing to write is code 1,
    // unlike the refused pair of options above.
    QCOMPARE(Run({"decode", "--xlsx", dir.filePath("none/bus.xlsx"), "81C0441A"}).code, 1);
  }

  // Each kind of malformed frame has a code of its own, which programs that
  // read --json can rely on.
  void ProblemCodes_data() {
    // One frame for each code, each broken in one place: a single channel digit, letters for
    // digits, FF in a text where it should be split into 0F 0F, 44 where the matrix letters end at
    // 43, and a first group that begins with 11 and not 10.
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("code");
    QTest::newRow("wrong length") << "85C043321A58"
                                  << "wrong-length";
    QTest::newRow("not digits") << "81C04341421A42"
                                << "not-digits";
    QTest::newRow("a byte from 0xC0 up in a text") << "85C044FF1A"
                                                   << "high-byte-in-text";
    QTest::newRow("an unknown matrix letter") << "85C04100060001100001441A0B"
                                              << "unknown-matrix";
    QTest::newRow("a malformed setting group") << "81C0401141341042331043301044321A"
                                               << "malformed-group";
  }
  void ProblemCodes() {
    QFETCH(QString, hex);
    QFETCH(QString, code);
    const Result r = Run({"decode", "--json", hex});
    QCOMPARE(r.code, 1);
    // The input is one piece, so the output is a single object and can be parsed whole.
    const QJsonObject bad = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(bad["kind"].toString(), QString("bad"));
    QCOMPARE(bad["problem_code"].toString(), code);
  }

  // Every field of every kind of frame, whole: the 32-dot 'A' and '@' with
  // every code, and a text frame with its text.
  void DecodeEveryField_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("line");  // as the monitor and the simulator tell it
    QTest::addColumn<QString>("json");
    QTest::newRow("'A' of 32 dots")
        << "BFC3410001000100020001431A1B"
        << QString::fromUtf8(
               "A address=255 new-address=1 rows=1 chars=2 data=正向 oe=反向 "
               "matrix=32 check=1B ok")
        << QString::fromUtf8(
               "{\"address\":255,\"check\":\"ok\",\"command\":\"A\",\"fields\":{"
               "\"chars\":\"2\",\"data\":\"正向\",\"matrix\":\"32\",\"new-address\":"
               "\"1\",\"oe\":\"反向\",\"rows\":\"1\"},\"hex\":\"BF C3 41 00 01 00 01 00 "
               "02 00 01 43 1A 1B\",\"kind\":\"frame\",\"name\":\"basic\"}");
    // Codes with no word of their own are shown as their bare hex value and do not make the frame
    // malformed. As @ has no check byte, the line leaves it out and the JSON gives null.
    QTest::newRow("'@' with codes no word has")
        << "81C0401041391042391043781044391A"
        << "@ address=1 speed=39 effect=39 blink=78 align=39"
        << "{\"address\":1,\"check\":null,\"command\":\"@\",\"fields\":{\"align\":\"39\","
           "\"blink\":\"78\",\"effect\":\"39\",\"speed\":\"39\"},\"hex\":\"81 C0 40 10 41 39 10 "
           "42 39 10 43 78 10 44 39 1A\",\"kind\":\"frame\",\"name\":\"extended\"}";
    // The text stands beside fields and not in it, with a flag of its own that tells whether its
    // bytes can be read in more than one way.
    QTest::newRow("'W'")
        << "81C05741421A4E"
        << "W address=1 text=\"AB\" text-bytes=2 check=4E ok"
        << "{\"address\":1,\"ambiguous\":false,\"check\":\"ok\",\"command\":\"W\",\"fields\":{"
           "\"text-bytes\":\"2\"},\"hex\":\"81 C0 57 41 42 1A 4E\",\"kind\":\"frame\",\"name\":"
           "\"window-name\",\"text\":\"AB\"}";
  }
  void DecodeEveryField() {
    QFETCH(QString, hex);
    QFETCH(QString, line);
    QFETCH(QString, json);
    const DecodeOutcome decoded = DecodeFrame(QByteArray::fromHex(hex.toLatin1()));
    // Checked before the frame is used below: a malformed frame would leave nothing to
    // dereference.
    QVERIFY(decoded.frame);
    // The same bytes go two ways, through the decoder straight to the one-line form and through
    // the program to JSON, so the two descriptions are held against one table.
    QCOMPARE(DescribeFrameOnOneLine(*decoded.frame), line);
    QCOMPARE(Run({"decode", "--json", hex}).out, json + "\n");
  }

  // One rule for every program: an option once, no word it does not take,
  // a value for an option that takes one, and a message that says which.
  void ProgramArguments_data() {
    // The arguments are a list and not one string to split, since some rows need an empty word.
    // The port named X is not meant to be tried: these rows expect code 2, and a port that fails
    // to open gives 1.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    auto row = [](const char* name, QStringList arguments, const char* message) {
      QTest::newRow(name) << arguments << QString::fromUtf8(message);
    };
    row("ports extra", {"ports", "extra"}, "unexpected argument \"extra\"");
    row("ports --json=1", {"ports", "--json=1"}, "--json takes no value");
    row("decode --json twice", {"decode", "--json", "--json"}, "--json is given twice");
    row("decode --bogus", {"decode", "--bogus"}, "unknown option \"--bogus\" for decode");
    row("simulate --link twice", {"simulate", "--link", "a", "--link", "b"},
        "--link is given twice");
    row("simulate extra", {"simulate", "extra"}, "unexpected argument \"extra\"");
    row("simulate --channel 100", {"simulate", "--channel", "100"}, "信道必须是0到99之间的整数！");
    row("monitor extra", {"monitor", "--port", "X", "extra"}, "unexpected argument \"extra\"");
    row("monitor without --port", {"monitor"}, "monitor needs --port (COM1..COM8 or a device)");
    row("monitor --port empty", {"monitor", "--port", ""},
        "--port \"\" names no port: give COM1..COM8 or a device");
    row("monitor --log empty", {"monitor", "--port", "X", "--log", ""}, "--log \"\" names no file");
    row("send without --port", {"send", "channel"}, "send needs --port (COM1..COM8 or a device)");
    row("send --port empty", {"send", "--port=", "channel"},
        "--port \"\" names no port: give COM1..COM8 or a device");
    row("send --file empty", {"send", "--port", "X", "--file", ""}, "--file \"\" names no file");
    row("send both", {"send", "--port", "X", "--file", "f", "channel"},
        "give either --file or a command, not both");
    row("send nothing", {"send", "--port", "X"}, "send needs a command or --file");
    row("send --gap without a file", {"send", "--port", "X", "--gap", "0", "channel"},
        "--encoding, --keep-going, --gap, --sheet, --command and --sheet-name are for --file");
    row("send --encoding without a file", {"send", "--port", "X", "--encoding", "utf-8", "channel"},
        "--encoding, --keep-going, --gap, --sheet, --command and --sheet-name are for --file");
    row("send --keep-going without a file", {"send", "--port", "X", "--keep-going", "channel"},
        "--encoding, --keep-going, --gap, --sheet, --command and --sheet-name are for --file");
    // One over the limit; the longest wait, 60000, is taken by the row below.
    row("send --gap too long", {"send", "--port", "X", "--file", "f", "--gap", "60001"},
        "--gap must be a whole number of milliseconds, 0 to 60000");
    // Its longest is taken: what is wrong then is the file, in the system's words.
    QFile missing(QStringLiteral("/nonexistent/f"));
    // Opened only to fail, for the sake of its errorString: the expected message then has the
    // system's own words, whatever its language.
    missing.open(QIODevice::ReadOnly);
    // Added without the helper, because this message is put together at run time and the helper
    // takes a plain literal.
    QTest::newRow("send --gap at its longest, then the file")
        << QStringList{"send", "--port", "X", "--file", "/nonexistent/f", "--gap", "60000"}
        << "cannot read /nonexistent/f: " + missing.errorString();
    row("send --gap not a number", {"send", "--port", "X", "--file", "f", "--gap", "x"},
        "--gap must be a whole number of milliseconds, 0 to 60000");
    row("send --encoding unknown", {"send", "--port", "X", "--file", "f", "--encoding", "latin1"},
        "--encoding must be one of utf-8, gb18030, utf-16le, utf-16be");
    row("send --yes twice", {"send", "--yes", "--port", "X", "--yes", "channel"},
        "--yes is given twice");
    row("frame --port", {"frame", "--port", "X", "channel"}, "unknown option \"--port\" for frame");
    // No command has this option, so it is refused in the name of frame. The next row's --volume
    // is a field of another command, so it can be judged only once the command is known, and the
    // message names channel.
    row("frame a field no command has, before it", {"frame", "--bogus", "1", "channel"},
        "unknown option \"--bogus\" for frame");
    row("frame another command's field before it", {"frame", "--volume", "3", "channel"},
        "unknown option \"--volume\" for channel");
    row("completion zsh", {"completion", "zsh"}, "completion knows only bash, not \"zsh\"");
    row("completion of nothing", {"completion"}, "completion needs a shell: bash");
    row("completion twice", {"completion", "bash", "bash"}, "unexpected argument \"bash\"");
  }
  void ProgramArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result r = Run(arguments);
    QCOMPARE(r.err, message + "\n");
    QCOMPARE(r.out, QString());
    QCOMPARE(r.code, 2);
  }

  // Numbers read the same everywhere: white space around them and
  // full-width digits are taken, in every field and every program; words
  // must be the list's own, white space around them aside.
  void OneRuleForNumbersAndWords_data() {
    // Lists again, as the white space under test would be lost if one string were split at its
    // spaces.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("spaces around a number")
        << QStringList{"frame", "channel", "--address", " 1 "} << "81 C0 43 32 33 1A 58\n";
    QTest::newRow("full-width digits") << QStringList{"frame",     "channel",
                                                      "--address", QString::fromUtf8("１"),
                                                      "--channel", QString::fromUtf8("２３")}
                                       << "81 C0 43 32 33 1A 58\n";
    QTest::newRow("an ideographic space around a word")
        << QStringList{"frame",     "extended",
                       "--address", "1",
                       "--speed",   QString::fromUtf8("\u3000最慢"),
                       "--blink",   "0",
                       "--align",   QString::fromUtf8("下对齐")}
        << "81 C0 40 10 41 34 10 42 33 10 43 30 10 44 32 1A\n";
    // Only the matrix letter differs from the start-up frame, 41 for 43, and the check byte
    // follows it: 1B ^ 43 ^ 41 = 19.
    QTest::newRow("the matrix as a word with spaces")
        << QStringList{"frame", "basic", "--matrix", " 16"}
        << "BF C3 41 00 01 00 01 00 02 00 01 41 1A 19\n";
  }
  void OneRuleForNumbersAndWords() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Result r = Run(arguments);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, out);
  }

  // The version is joined to the text at compile time, so LEDCFG_VERSION must be defined as a
  // quoted string.
  void Version() {
    const Result r = Run({"--version"});
    QCOMPARE(r.out, QStringLiteral("ledcfg-cli " LEDCFG_VERSION "\n"));
    QCOMPARE(r.code, 0);
  }

  // A line of a file that fails its check is named with its number and
  // quoted, as a line whose quoting is wrong is.
  void BadLinesAreQuoted() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The empty first line counts, so the bad line is number 3. The line before it is good, yet
    // nothing is sent: the whole file is checked first.
    file.write("\nchannel --address 1\nchannel --address 300\n");
    // Closed before the run, so that the lines are in the file when the program opens it by its
    // path.
    file.close();
    const Result r = Run({"send", "--port", "/dev/ledcfg-none", "--file", path});
    QCOMPARE(r.err, path + QString::fromUtf8(":3: 当前屏号必须是0到255之间的整数！: "
                                             "\"channel --address 300\"\nnothing sent\n"));
    QCOMPARE(r.code, 2);
  }

  // The same help, but not asked for: it goes to standard error with code 2, and standard output
  // stays empty for whoever reads frames from it.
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
    // After the first = the rest of the word is the value, its space included, which goes out as
    // 20.
    r = Run({"frame", "display", "--address=1", "--text=a b"});
    QCOMPARE(r.out, QStringLiteral("81 C0 44 61 20 62 1A\n"));
  }

  // Characters code page 936 lacks go out as '?' as the window sends them,
  // with a warning.
  void UnmappableCharactersAreWarnedOf() {
    const Result r =
        Run({"frame", "display", "--address", "1", "--text", QString::fromUtf8("a😀한")});
    // A lost character is a warning and no error: the frame is still made and the code is 0. The
    // emoji takes two UTF-16 units but counts as one character, so there are two ? and the message
    // says 2.
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("81 C0 44 61 3F 3F 1A\n"));
    QCOMPARE(r.err, QString::fromUtf8("警告：2个字符无法用GBK表示，已按“?”发送\n"));
  }

  void ControlCharactersAreRefused() {
    // 1A is the byte that ends a frame, so a text may not hold it. The literal is in two parts
    // because the b would otherwise be read as another digit of the hex escape.
    const Result r = Run({"frame", "display", "--text",
                          QStringLiteral("a\x1a"
                                         "b")});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString::fromUtf8("发送内容含有控制字符！请删除后重新发送！\n"));
  }

  // How decode shows what a text holds: every byte can be told apart.
  void DecodeEscapes_data() {
    // A backslash and a double quote are escaped themselves; otherwise a text holding the
    // characters \r could not be told from one holding a CR, nor a quote in the text from its end.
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
    // 01 02 are not put together as the halves of one byte: that would be 12, and text bytes below
    // 80 are not sent in halves.
    QTest::newRow("two control bytes in a row") << "BFC34401021A"
                                                << "text: \"\\x01\\x02\"";
    QTest::newRow("blink 9") << "81C0401041311042331043391044301A"
                             << "blink: 9 (39)";
  }
  void DecodeEscapes() {
    QFETCH(QString, hex);
    QFETCH(QString, line);
    const Result r = Run({"decode", hex});
    // Looks for a whole line of the output, so an escape with something more before or after it
    // does not pass.
    QVERIFY2(r.out.split(QLatin1Char('\n')).contains(line), qPrintable(r.out));
  }

  void ArgumentForms() {
    Result r = Run({"frobnicate"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("unknown program \"frobnicate\"\nUsage: ledcfg-cli")));
    r = Run({"-h"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Usage: ledcfg-cli PROGRAM")));
    // Address 0 reaches every device, so without --yes the question is printed and nothing goes
    // out. Code 2 and not 1 shows that the port, which does not exist, was not opened first.
    r = Run({"send", "--port=/dev/ledcfg-none", "channel", "--address", "0"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.err, QString::fromUtf8("确定将所有的控制卡修改成新的信道吗？\n"
                                      "(nothing sent: add --yes to send to every device)\n"));
    r = Run({"send", "--port=/dev/ledcfg-none", "--file=/nonexistent/hall.txt"});
    QCOMPARE(r.code, 2);
    // Compared only up to the colon: what follows is the system's own message.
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
    // The first line is good and would be sent if lines were sent as they are read; the bad one
    // must stop it too.
    file.write("channel --address 1\n" + line.toUtf8() + "\n");
    file.close();
    const Result r = Run({"send", "--port", "/dev/ledcfg-none", "--file", path});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    // Only the start is compared, as the message goes on with the line quoted.
    QVERIFY2(r.err.startsWith(path + ":2: " + message), qPrintable(r.err));
    QVERIFY(r.err.endsWith("nothing sent\n"));
  }

  // Help must win over what a command otherwise asks for: send is given no port here and still
  // prints its help with code 0.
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

  // A line of standard output first takes the progress line away: the two
  // may share a terminal (| tee), and would run into each other.
  void OutputClearsTheProgressLine() {
    // Both streams write into one buffer, as two outputs on one terminal do, so the order in which
    // their bytes arrive can be checked.
    QBuffer shared;
    QVERIFY(shared.open(QIODevice::WriteOnly));
    QTextStream out(&shared);
    QTextStream err(&shared);
    ledcfg::cli::Output output(out, err);
    output.set_progress_terminal(0, "<clear>");
    output.Progress("row 2: command 1 of 3");
    output.Line("81 C0 43 32 33 1A 58", true);
    // The line of output has already cleared the progress line, so ending the progress must not
    // add another clear: the expected bytes stop after the frame.
    output.EndProgress();
    // The output stream is not flushed here: its line must already have been passed on by Output,
    // as text left waiting in one stream would land after later text of the other.
    err.flush();
    QCOMPARE(shared.data(),
             QByteArray("<clear>row 2: command 1 of 3<clear>81 C0 43 32 33 1A 58\n"));
  }
};

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, which is why its moc output has to be included below.
QTEST_GUILESS_MAIN(TestCliFrames)
#include "tst_cli_frames.moc"
