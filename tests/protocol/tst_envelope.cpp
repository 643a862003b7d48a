// SPDX-License-Identifier: MIT
#include <QTest>

#include "protocol/envelope.h"

using namespace ledcfg;

// Checks the byte-level pieces that frames are made of: the address pair, the two-digit field, the
// value field, the nibble pair and the check byte, and last Envelope, which joins them. The
// expected bytes are written out by hand, and the address pair is also compared with its formula
// over all 256 addresses. The functions are called directly and keep no state between rows.
class TestEnvelope : public QObject {
  Q_OBJECT

 private slots:
  void Shift_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("255 by 6") << 255 << 6 << 3;
    QTest::newRow("64 by 6") << 64 << 6 << 1;
    QTest::newRow("200 by 0") << 200 << 0 << 200;
    // A negative count leaves the value as it is, the same as a count of 0.
    QTest::newRow("200 by -3") << 200 << -3 << 200;
    QTest::newRow("63 by 6") << 63 << 6 << 0;
  }
  void Shift() {
    QFETCH(int, value);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(int(SHR(quint8(value), qint16(count))), expected);
  }

  void AddressPairs_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("pair");
    // The rows sit on both sides of each multiple of 64, where the second byte steps up and the
    // first starts again at 80. For 100, or 0x64, the low six bits 24 give A4 and 100 >> 6 = 1
    // gives C1.
    const std::pair<int, const char*> rows[] = {
        {0, "80C0"},   {1, "81C0"},   {63, "BFC0"},  {64, "80C1"},  {100, "A4C1"},
        {127, "BFC1"}, {128, "80C2"}, {191, "BFC2"}, {192, "80C3"}, {255, "BFC3"},
    };
    for (const auto& [address, pair] : rows) {
      QTest::addRow("%d", address) << address << QByteArray::fromHex(pair);
    }
  }
  void AddressPairs() {
    QFETCH(int, address);
    QFETCH(QByteArray, pair);
    QCOMPARE(AddressPair(quint8(address)), pair);
  }

  // Every address pair equals 0x80 | (a & 0x3F), 0xC0 + (a >> 6).
  void AddressPairFormula() {
    for (int a = 0; a <= 255; ++a) {
      const QByteArray pair = AddressPair(quint8(a));
      // The casts to quint8 matter: a char may be signed, and 0x80 would then compare as a
      // negative number.
      QCOMPARE(quint8(pair[0]), quint8(0x80 | (a & 0x3F)));
      QCOMPARE(quint8(pair[1]), quint8(0xC0 + (a >> 6)));
    }
  }

  void TwoDigits_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("field");
    // One digit is padded with a leading zero, so the field always has two bytes.
    QTest::newRow("0") << 0 << QByteArray("00");
    QTest::newRow("5") << 5 << QByteArray("05");
    QTest::newRow("9") << 9 << QByteArray("09");
    QTest::newRow("10") << 10 << QByteArray("10");
    QTest::newRow("23") << 23 << QByteArray("23");
    QTest::newRow("99") << 99 << QByteArray("99");
  }
  void TwoDigits() {
    QFETCH(int, value);
    QFETCH(QByteArray, field);
    QCOMPARE(TwoDigitField(value), field);
  }

  void ValueFields_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("field");
    // Below 16 a value is 00 and itself, from 16 to 127 one plain byte, and from 128 up two
    // nibbles, high one first: 200 is C8 and gives 0C 08. No form holds a byte of 0x80 or more.
    const std::pair<int, const char*> rows[] = {
        {0, "0000"}, {1, "0001"}, {15, "000F"},  {16, "10"},    {17, "11"},
        {26, "1A"},  {127, "7F"}, {128, "0800"}, {200, "0C08"}, {255, "0F0F"},
    };
    for (const auto& [value, field] : rows) {
      QTest::addRow("%d", value) << value << QByteArray::fromHex(field);
    }
  }
  void ValueFields() {
    QFETCH(int, value);
    QFETCH(QByteArray, field);
    QCOMPARE(ValueField(quint8(value)), field);
  }

  void NibblePairs() {
    QCOMPARE(NibblePair(0xC4), QByteArray::fromHex("0C04"));
    QCOMPARE(NibblePair(0x80), QByteArray::fromHex("0800"));
  }

  void CheckByteCoversLetterThroughEndMark() {
    // The address stays out of the sum, so the same command to another card has the same check
    // byte. The last argument of Envelope says whether that byte is appended after 1A.
    QCOMPARE(int(CheckByte(QByteArray::fromHex("4332331A"))), 0x58);
    QCOMPARE(Envelope(1, 'C', "23", true), QByteArray::fromHex("81C04332331A58"));
    QCOMPARE(Envelope(255, 'R', "23", false), QByteArray::fromHex("BFC35232331A"));
  }
};

QTEST_APPLESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
