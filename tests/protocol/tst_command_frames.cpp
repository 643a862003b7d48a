// SPDX-License-Identifier: MIT
// The worked frames of every command, built from the operator's texts.
#include <QTest>

#include "protocol/commands.h"
#include "protocol/text_payload.h"
#include "support/command_frames.h"

using namespace ledcfg;
using ledcfg::testing::With;

// Checks BuildCommand on what it sends and on what it refuses. Slots with a _data partner run once
// per row of it; With lays the row's changes over the start-up values, and BuildCommand returns a
// variant holding a BuiltCommand or a CommandError. Whole frames, refused fields, limits on texts,
// counts of replaced characters and the question asked before a broadcast are compared in turn.
// The slots share no state, so rows can be added or moved freely.
Q_DECLARE_METATYPE(ledcfg::Command)
Q_DECLARE_METATYPE(ledcfg::Field)

class TestCommandFrames : public QObject {
  Q_OBJECT

 private slots:
  // A frame is two address bytes, the command letter, the body and the end mark 1A. C, L, E, A and
  // W add a check byte, the XOR of everything from the letter through 1A: for channel 23 that is
  // 43^32^33^1A = 58. R, @, S and D stop at 1A.
  void WorkedFrames_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("text_bytes");
    // With text_bytes at 0 by default, the rows of commands without a text also check that none is
    // reported. fromHex skips the spaces that group the longer frames.
    auto row = [](const char* name, Command command, const char* changes, const char* hex,
                  int text_bytes = 0) {
      QTest::newRow(name) << command << QString::fromUtf8(changes) << QByteArray::fromHex(hex)
                          << text_bytes;
    };
    using C = Command;
    row("C 23 to 1", C::kChannel, "target=1;channel=23", "81C04332331A58");
    row("C 9 to 21", C::kChannel, "target=21;channel=9", "95C04330391A50");
    // 200 is 0xC8: its low six bits, 8, give 88 and its top two, 3, give C3.
    row("C 31 to 200", C::kChannel, "target=200;channel=31", "88C34333311A5B");
    row("C 5 to 0", C::kChannel, "target=0;channel=5", "80C04330351A5C");
    row("C 0 to 0", C::kChannel, "target=0;channel=0", "80C04330301A59");
    // The channel is read as a number and written as two digits, so 5 and 05 give the same frame.
    row("C channel 05", C::kChannel, "target=1;channel=05", "81C04330351A5C");
    row("C full-width", C::kChannel, "target=１;channel=２３", "81C04332331A58");
    row("L 1 to 1", C::kVolume, "target=1;volume=1", "81C04C30311A57");
    row("L 11 to 64", C::kVolume, "target=64;volume=11", "80C14C31311A56");
    row("L 16 to 255", C::kVolume, "target=255;volume=16", "BFC34C31361A51");
    row("L 8 to 100", C::kVolume, "target=100;volume=8", "A4C14C30381A5E");
    // R and E go to address 255 (BF C3) whatever the target says; the E row for channel 31 has the
    // target abc and is still built.
    row("R 23", C::kMasterRead, "channel=23", "BFC35232331A");
    row("E 23", C::kMasterWrite, "channel=23", "BFC34532331A5E");
    row("R 5", C::kMasterRead, "channel=5", "BFC35230351A");
    row("E 5", C::kMasterWrite, "channel=5", "BFC34530351A5A");
    row("R 0", C::kMasterRead, "channel=0", "BFC35230301A");
    row("E 0", C::kMasterWrite, "channel=0", "BFC34530301A5F");
    row("E 31", C::kMasterWrite, "channel=31;target=abc", "BFC34533311A5D");
    // New address, rows and characters go out as value fields: 6 as 00 06, 1 as 00 01, 16 as the
    // single byte 10. Both directions share the next value field, then comes the matrix letter, 41
    // for 16.
    row("A to 5", C::kBasicSettings, "target=5;new=6;rows=1;chars=16;matrix=16",
        "85C04100060001100001411A0C");
    row("A start-up", C::kBasicSettings, "", "BFC3410001000100020001431A1B");
    // The high nibble of the direction value is 1 when oe is 正向, the low one when data is 正向. Both
    // together give 11, the next row gives 10, and the start-up pair gives 01, sent as 00 01.
    row("A to 100", C::kBasicSettings, "target=100;new=200;rows=2;chars=16;oe=正向",
        "A4C1410C0800021011431A1F");
    row("A to 0", C::kBasicSettings, "target=0;new=26;rows=2;chars=8;data=反向;oe=正向;matrix=24",
        "80C0411A0002000810421A19");
    // A value field changes its form at 16 and at 128, so the rows sit on both sides of each edge.
    row("A new 15", C::kBasicSettings, "new=15", "BFC341000F000100020001431A15");
    row("A new 16", C::kBasicSettings, "new=16", "BFC34110000100020001431A0A");
    row("A new 127", C::kBasicSettings, "new=127", "BFC3417F000100020001431A65");
    row("A new 128", C::kBasicSettings, "new=128", "BFC3410800000100020001431A12");
    row("A new 255", C::kBasicSettings, "new=255", "BFC3410F0F000100020001431A1A");
    // Each setting is a group of three bytes: 10, a letter from 41 to 44 and an ASCII digit, in
    // the order speed, effect, blink count, alignment.
    row("@ to 5", C::kExtendedSettings, "target=5;effect=上移百叶窗",
        "85C0401041311042301043351044301A");
    row("@ window screen", C::kExtendedSettings, "target=1;speed=最慢;blink=0;align=下对齐",
        "81C0401041341042331043301044321A");
    row("@ to 0", C::kExtendedSettings, "target=0;speed=中;effect=下移闪烁;blink=9;align=上对齐",
        "80C0401041321042331043391044311A");
    row("@ to 200", C::kExtendedSettings, "target=200;speed=最快;effect=上移闪烁;blink=1",
        "88C3401041301042321043311044301A");
    // An unknown word is not refused: speed x goes out as 34, the code of 最慢, and align ? as 32,
    // the code of 下对齐.
    row("@ catch-all codes", C::kExtendedSettings, "target=1;speed=x;effect=;align=?",
        "81C0401041341042331043351044321A");
    // A byte from 0x80 up is sent as two nibble bytes, and text_bytes counts before that split:
    // two digits and six Chinese characters make 14, while the payload takes 26.
    row("W 01行政服务中心", C::kWindowName, "",
        "BFC357 3031 0D000D00 0D050F0E 0B070F0E 0C0E0F01 0D060D00 0D000C04 1A47", 14);
    row("S 欢迎光临", C::kInitialContent, "", "BFC353 0B0B0B06 0D030A0D 0B090E02 0C010D09 1A", 8);
    row("D .001C04S1", C::kDisplayUpdate, "test=.001C04S1", "BFC3442E30303143303453311A", 9);
    // An empty text still builds: the end mark follows the letter at once, and the check byte of W
    // is 57^1A = 4D.
    row("W empty", C::kWindowName, "window=", "BFC3571A4D", 0);
    row("S empty", C::kInitialContent, "initial=", "BFC3531A", 0);
    row("D empty", C::kDisplayUpdate, "test=", "BFC3441A", 0);
    row("W AB", C::kWindowName, "window=AB", "BFC35741421A4E", 2);
    row("D to 0", C::kDisplayUpdate, "target=0;test=AB", "80C04441421A", 2);
  }
  void WorkedFrames() {
    QFETCH(Command, command);
    QFETCH(QString, changes);
    QFETCH(QByteArray, frame);
    QFETCH(int, text_bytes);
    // The temporary from toUtf8 lives until this whole expression ends, so its pointer is valid
    // during the call but must not be stored for later.
    const CommandResult result = BuildCommand(command, With(changes.toUtf8().constData()));
    // Guards the std::get below, which throws when the variant holds a CommandError.
    QVERIFY(std::holds_alternative<BuiltCommand>(result));
    const BuiltCommand& built = std::get<BuiltCommand>(result);
    QCOMPARE(built.frame.toHex(' '), frame.toHex(' '));
    QCOMPARE(built.text_bytes, text_bytes);
  }

  // Typed junk that would once have gone out as a wrong frame is refused, naming the field.
  void RefusedFields_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<Field>("field");
    using C = Command;
    auto row = [](const char* name, Command command, const char* changes, Field field) {
      QTest::newRow(name) << command << QString::fromUtf8(changes) << field;
    };
    // The address must fit one byte, so 300, -1 and 256 are refused, and so is an empty field.
    row("C target abc", C::kChannel, "target=abc", Field::kTargetAddress);
    row("C target 300", C::kChannel, "target=300", Field::kTargetAddress);
    row("C target -1", C::kChannel, "target=-1", Field::kTargetAddress);
    row("C channel 123", C::kChannel, "target=1;channel=123", Field::kChannel);
    row("C channel abc", C::kChannel, "target=1;channel=abc", Field::kChannel);
    // With two bad fields the error names one, the target address.
    row("C both bad names target", C::kChannel, "target=x;channel=x", Field::kTargetAddress);
    row("L volume empty", C::kVolume, "volume=", Field::kVolume);
    row("R channel 100", C::kMasterRead, "channel=100", Field::kChannel);
    row("E channel x", C::kMasterWrite, "channel=x", Field::kChannel);
    row("A new 300", C::kBasicSettings, "new=300", Field::kNewAddress);
    row("A rows x", C::kBasicSettings, "rows=x", Field::kRowCount);
    row("A chars 1.5", C::kBasicSettings, "chars=1.5", Field::kCharsPerRow);
    // The blink count has a single digit in its group, so 12 has no room.
    row("@ blink 12", C::kExtendedSettings, "blink=12", Field::kBlinkCount);
    row("@ target abc", C::kExtendedSettings, "target=abc", Field::kTargetAddress);
    row("W target 256", C::kWindowName, "target=256", Field::kTargetAddress);
    row("D target empty", C::kDisplayUpdate, "target=", Field::kTargetAddress);
  }
  void RefusedFields() {
    QFETCH(Command, command);
    QFETCH(QString, changes);
    QFETCH(Field, field);
    const CommandResult result = BuildCommand(command, With(changes.toUtf8().constData()));
    QVERIFY(std::holds_alternative<CommandError>(result));
    const CommandError& error = std::get<CommandError>(result);
    // Kind, field and wording are compared apart, so a failure shows which of them differs.
    QCOMPARE(error.kind, CommandError::Kind::kBadField);
    QCOMPARE(error.field, field);
    QCOMPARE(ErrorText(error), FieldErrorText(field));
  }

  void TooLongTextIsRefused() {
    CommandFields fields = StartUpFields();
    // Each x takes one payload byte, which makes 32766. The text is refused as a whole, not cut to
    // fit.
    fields[Field::kTestText] = QString(32766, 'x');
    const CommandResult result = BuildCommand(Command::kDisplayUpdate, fields);
    QVERIFY(std::holds_alternative<CommandError>(result));
    QCOMPARE(ErrorText(std::get<CommandError>(result)),
             QString::fromUtf8("发送内容过长！请减少文字后重新发送！"));
  }

  // What the screens would read as marks of the frame is refused, DEL and the
  // C1 controls among them; TAB, LF and CR are text and go out as themselves.
  void ControlCharactersInTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // The literal is split because a hex escape swallows every hex digit after it: \x1ab would be
    // one character, not 1A followed by b.
    QTest::newRow("end mark") << QStringLiteral(
                                     "a\x1a"
                                     "b")
                              << true;
    QTest::newRow("NUL") << QString(QChar(0)) << true;
    QTest::newRow("01") << QStringLiteral("\x01") << true;
    QTest::newRow("1F") << QStringLiteral("x\x1f") << true;
    QTest::newRow("escape") << QStringLiteral("\x1b[1m") << true;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << false;
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << true;
    QTest::newRow("C1 next line") << QString(QChar(0x85)) << true;
    QTest::newRow("C1 last") << QString(QChar(0x9F)) << true;
    // A0 comes right after the C1 range 80 to 9F and marks the upper edge of what is refused.
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << false;
    QTest::newRow("space and marks") << QStringLiteral(" ~#&R") << false;
  }
  void ControlCharactersInTexts() {
    QFETCH(QString, text);
    QFETCH(bool, refused);
    for (Command command :
         {Command::kWindowName, Command::kInitialContent, Command::kDisplayUpdate}) {
      CommandFields fields = StartUpFields();
      // Fills all three text fields, so whichever one the command reads holds the text under test.
      fields[Field::kWindowNameText] = fields[Field::kInitialText] = fields[Field::kTestText] =
          text;
      const CommandResult result = BuildCommand(command, fields);
      QCOMPARE(std::holds_alternative<CommandError>(result), refused);
      if (refused) {
        QCOMPARE(ErrorText(std::get<CommandError>(result)),
                 QString::fromUtf8("发送内容含有控制字符！请删除后重新发送！"));
      } else {
        const QByteArray payload = EncodeTextPayload(text)->bytes;
        // The payload starts at index 3, after the address pair and the letter. Taking only its
        // own length leaves out the end mark and the check byte of W.
        QCOMPARE(std::get<BuiltCommand>(result).frame.mid(3, payload.size()), payload);
      }
    }
  }

  // Characters the code page cannot hold go out as '?', and are counted.
  void UnmappableCharactersAreCounted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("Chinese and ASCII") << QString::fromUtf8("欢迎 No.3") << 0;
    QTest::newRow("a real question mark") << QStringLiteral("?") << 0;
    QTest::newRow("euro sign") << QString::fromUtf8("€") << 0;
    // Each emoji is a surrogate pair in UTF-16 but counts once, so the result is 2 and not 4.
    QTest::newRow("above U+FFFF") << QString::fromUtf8("a😀b😀") << 2;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1;
    QTest::newRow("Hangul, then a lone low surrogate")
        << QString::fromUtf8("한") + QChar(0xDC00) << 2;
    QTest::newRow("Hangul") << QString::fromUtf8("한국") << 2;
  }
  void UnmappableCharactersAreCounted() {
    QFETCH(QString, text);
    QFETCH(int, count);
    CommandFields fields = StartUpFields();
    fields[Field::kTestText] = text;
    const BuiltCommand built =
        std::get<BuiltCommand>(BuildCommand(Command::kDisplayUpdate, fields));
    QCOMPARE(built.unmappable, count);
    // Counting over the whole frame works because 3F can come from the text alone: address bytes
    // are 80 or more, nibble bytes are below 10, a second byte in the code page starts at 40, and
    // D has no check byte that could happen to be 3F.
    QCOMPARE(built.frame.count('?'), text.count(QLatin1Char('?')) + count);
  }

  void BroadcastQuestions_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    auto row = [](const char* name, Command command, const char* target, const char* text,
                  const char* title) {
      QTest::newRow(name) << command << QString::fromUtf8(target) << QString::fromUtf8(text)
                          << QString::fromUtf8(title);
    };
    row("C to 0", Command::kChannel, "0", "确定将所有的控制卡修改成新的信道吗？", "信道修改");
    // The question hangs on the number, not on the typing, so 00 asks just as 0 does.
    row("C to 00", Command::kChannel, "00", "确定将所有的控制卡修改成新的信道吗？", "信道修改");
    row("L to 0", Command::kVolume, "0", "确定将所有的喇叭修改成相同音量吗？", "音量修改");
    row("A to 0", Command::kBasicSettings, "0",
        "确定将该串口目前连接的所有控制卡修改成相同屏号吗？", "屏号修改");
    row("C to 1", Command::kChannel, "1", "", "");
    // An empty text means that no question is expected, although the address is 0.
    row("@ to 0", Command::kExtendedSettings, "0", "", "");
    row("W to 0", Command::kWindowName, "0", "", "");
    row("S to 0", Command::kInitialContent, "0", "", "");
    row("D to 0", Command::kDisplayUpdate, "0", "", "");
    // E does not use the target field, so a 0 there raises no question.
    row("E", Command::kMasterWrite, "0", "", "");
  }
  void BroadcastQuestions() {
    QFETCH(Command, command);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, title);
    CommandFields fields = With("");
    fields[Field::kTargetAddress] = target;
    const CommandResult result = BuildCommand(command, fields);
    QVERIFY(std::holds_alternative<BuiltCommand>(result));
    const bool asks = AsksBeforeBroadcast(std::get<BuiltCommand>(result), command);
    QCOMPARE(asks, !text.isEmpty());
    if (asks) {
      QCOMPARE(Text(SpecOf(command).question), text);
      QCOMPARE(Text(SpecOf(command).question_title), title);
    }
  }
};

QTEST_APPLESS_MAIN(TestCommandFrames)
#include "tst_command_frames.moc"
