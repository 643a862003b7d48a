// SPDX-License-Identifier: MIT
#include <QTest>

#include "protocol/commands.h"
#include "protocol/vocabulary.h"

using namespace ledcfg;

// Needed for Field to travel through a test column, as QTest stores each value by its meta-type.
Q_DECLARE_METATYPE(ledcfg::Field)

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// Pins both halves of the number check: which typed texts CheckNumber takes for each field, and
// the message that names the field's range. A changed range must be changed in both tables.
class TestVocabulary : public QObject {
  Q_OBJECT

 private slots:
  void Texts_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    // No field takes a negative number, so -1 is free to stand for a refusal.
    QTest::addColumn<int>("expected");  // -1: refused

    const Field t = Field::kTargetAddress;
    QTest::newRow("address 0") << t << S("0") << 0;
    QTest::newRow("address 255") << t << S("255") << 255;
    QTest::newRow("address 00") << t << S("00") << 0;
    // Blanks around the number are dropped, but a blank between digits, as in "1 2" below, is
    // refused.
    QTest::newRow("address padded") << t << S("  17 ") << 17;
    // Full-width digits, as a Chinese input method may type them, count as their ASCII
    // counterparts.
    QTest::newRow("address full-width") << t << S("２５５") << 255;
    QTest::newRow("address 256") << t << S("256") << -1;
    QTest::newRow("address 300") << t << S("300") << -1;
    QTest::newRow("address abc") << t << S("abc") << -1;
    QTest::newRow("address empty") << t << S("") << -1;
    QTest::newRow("address spaces") << t << S("   ") << -1;
    QTest::newRow("address -1") << t << S("-1") << -1;
    // A sign is refused even where the value would be in range: only digits are read.
    QTest::newRow("address +1") << t << S("+1") << -1;
    QTest::newRow("address 1.5") << t << S("1.5") << -1;
    QTest::newRow("address 1e2") << t << S("1e2") << -1;
    QTest::newRow("address 1 2") << t << S("1 2") << -1;
    // About 10^20, more than 64 bits hold, so a plain conversion would overflow.
    QTest::newRow("address huge") << t << S("99999999999999999999") << -1;
    // Long texts of digits are refused or read whole, never overflowed.
    QTest::newRow("address 4 digits") << t << S("1000") << -1;
    // The value decides, not the number of digits: "0255" is taken where "1000" is not.
    QTest::newRow("address 4 digits, leading zero") << t << S("0255") << 255;
    // 2^32 + 1: cut to 32 bits it would be 1, a valid address.
    QTest::newRow("address 10 digits") << t << S("4294967297") << -1;
    QTest::newRow("address 10 digits, leading zeros") << t << S("0000000005") << 5;
    QTest::newRow("address 30 digits") << t << S("123456789012345678901234567890") << -1;
    QTest::newRow("address 30 digits, all but one zeros")
        << t << S("000000000000000000000000000007") << 7;
    // 2^64 * 10^10 + 1: a 64-bit sum that wrapped would end at 1 and pass as a valid channel.
    QTest::newRow("channel 30 digits")
        << Field::kChannel << S("184467440737095516160000000001") << -1;
    // A Unicode digit one, yet refused: accepting full-width digits does not extend to the digits
    // of other scripts.
    QTest::newRow("address arabic-indic") << t << S("\u0661") << -1;

    // 0 reaches every card: none may take it as its own.
    QTest::newRow("new address 0") << Field::kNewAddress << S("0") << -1;
    QTest::newRow("new address 1") << Field::kNewAddress << S("1") << 1;
    QTest::newRow("new address 300") << Field::kNewAddress << S("300") << -1;
    QTest::newRow("rows 255") << Field::kRowCount << S("255") << 255;
    QTest::newRow("rows 256") << Field::kRowCount << S("256") << -1;
    QTest::newRow("chars 16") << Field::kCharsPerRow << S("16") << 16;
    QTest::newRow("chars x") << Field::kCharsPerRow << S("x") << -1;

    QTest::newRow("channel 99") << Field::kChannel << S("99") << 99;
    // A leading zero does not make the number octal or invalid.
    QTest::newRow("channel 05") << Field::kChannel << S("05") << 5;
    QTest::newRow("channel 100") << Field::kChannel << S("100") << -1;
    QTest::newRow("channel 123") << Field::kChannel << S("123") << -1;
    QTest::newRow("volume 0") << Field::kVolume << S("0") << 0;
    QTest::newRow("volume 99") << Field::kVolume << S("99") << 99;
    QTest::newRow("volume 100") << Field::kVolume << S("100") << -1;

    // The range is a single digit, 0 to 9. An empty text is refused rather than read as 0.
    QTest::newRow("blink 0") << Field::kBlinkCount << S("0") << 0;
    QTest::newRow("blink 9") << Field::kBlinkCount << S("9") << 9;
    QTest::newRow("blink 12") << Field::kBlinkCount << S("12") << -1;
    QTest::newRow("blink empty") << Field::kBlinkCount << S("") << -1;
    QTest::newRow("blink chinese") << Field::kBlinkCount << S("五") << -1;
  }
  void Texts() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<int> value = CheckNumber(field, text);
    if (expected < 0) {
      QVERIFY(!value.has_value());
    } else {
      // QVERIFY leaves the function on failure, so the optional is not dereferenced when it is
      // empty.
      QVERIFY(value.has_value());
      QCOMPARE(*value, expected);
    }
  }

  // The bounds in these texts must agree with the rows above: the new address starts at 1, the
  // current one at 0, and channel and volume end at 99.
  void Messages_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("target") << Field::kTargetAddress << S("当前屏号必须是0到255之间的整数！");
    QTest::newRow("new") << Field::kNewAddress << S("修改屏号必须是1到255之间的整数！");
    QTest::newRow("rows") << Field::kRowCount << S("行数必须是0到255之间的整数！");
    QTest::newRow("chars") << Field::kCharsPerRow << S("每行汉字数必须是0到255之间的整数！");
    QTest::newRow("channel") << Field::kChannel << S("信道必须是0到99之间的整数！");
    QTest::newRow("volume") << Field::kVolume << S("喇叭音量必须是0到99之间的整数！");
    QTest::newRow("blink") << Field::kBlinkCount << S("闪烁次数必须是0到9之间的整数！");
  }
  void Messages() {
    QFETCH(Field, field);
    QFETCH(QString, message);
    QCOMPARE(FieldErrorText(field), message);
  }
};

// Runs the slots without creating an application object; a test added here that needs an event
// loop would need another main macro.
QTEST_APPLESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
