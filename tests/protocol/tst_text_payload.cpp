// SPDX-License-Identifier: MIT
// Code page 936 conversion and the payload of the text commands.
#include <QTest>

#include "protocol/code_page_936.h"
#include "protocol/commands.h"
#include "protocol/text_payload.h"

using namespace ledcfg;

namespace {

// Spells byte columns as hex; it must return a QByteArray, since QTest checks a row's value
// against its column's type.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

}  // namespace

// Follows a text through three stages: conversion to code page bytes, encoding of those bytes as a
// payload, and the frame built around it. The payload rows rely on the conversion rows: a wrong
// conversion fails both.
class TestTextPayload : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this before the other slots and skips them if it fails, so a system without the
  // converter gives one clear failure instead of many misleading ones.
  void initTestCase() { QVERIFY(CodePage936Available()); }

  void Conversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    auto row = [](const char* name, const QString& text, const char* hex) {
      QTest::newRow(name) << text << QByteArray::fromHex(hex);
    };
    row("window name", QString::fromUtf8("01行政服务中心"), "3031D0D0D5FEB7FECEF1D6D0D0C4");
    row("empty", QString(), "");
    row("euro", QString(QChar(0x20AC)), "80");
    // The second byte, 0x40, lies in the ASCII range; the payload rows use this character again
    // because its two bytes are encoded differently.
    row("GBK extension", QString(QChar(0x4E02)), "8140");
    row("full-width letter", QString::fromUtf8("ａ"), "A3E1");
    // What has no mapping becomes a single '?' (0x3F), and the conversion goes on with the next
    // character.
    row("not in the code page", QString(QChar(0x0E01)), "3F");
    row("C1 control", QString(QChar(0x0080)), "3F");
    // A surrogate pair is two UTF-16 units but one character, so it must give one '?', not two.
    row("above U+FFFF", QString::fromUcs4(U"\U0001F600"), "3F");
    row("above U+FFFF between letters", QString::fromUcs4(U"a\U0001F600b"), "613F62");
    row("lone high surrogate", QString(QChar(0xD800)), "3F");
    // An unpaired surrogate must not swallow its neighbour: the 'x' (0x78) still comes out.
    row("lone low surrogate", QString(QChar(0xDC00)) + 'x', "3F78");
    row("replacement char", QString(QChar(0xFFFD)), "3F");
    // NUL is an ordinary character here: a conversion that stopped at the first zero would lose
    // the 0x1A after it.
    row("NUL and SUB", QString(QChar(0)) + QChar(0x1A), "001A");
    row("unmappable after mappable",
        QString::fromUtf8("中") + QChar(0x0E01) + QString::fromUtf8("中"), "D6D03FD6D0");
  }
  void Conversion() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ToCodePage936(text).toHex(' '), bytes.toHex(' '));
  }

  // A byte from 0x80 up goes out as two bytes, its high nibble and then its low one; a lower byte
  // goes out as itself. text_bytes counts the converted bytes before this split, not the payload's
  // length.
  void Payload_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("text_bytes");
    auto row = [](const char* name, const QString& text, const char* hex, int n) {
      QTest::newRow(name) << text << QByteArray::fromHex(hex) << n;
    };
    row("empty", QString(), "", 0);
    row("AB", "AB", "4142", 2);
    // Converted to 81 40: 0x81 splits into 08 01 and 0x40 stays, so two text bytes make three
    // payload bytes.
    row("second byte below 0x80", QString(QChar(0x4E02)), "080140", 2);
    row("lone byte 0x80", QString(QChar(0x20AC)), "0800", 1);
    // The last byte that goes out as itself, and the first that is a pair.
    row("DEL 0x7F as itself", QString(QChar(0x7F)), "7F", 1);
    row("7F then 80", QString(QChar(0x7F)) + QChar(0x20AC), "7F0800", 2);
    row("line break", "a\r\nb", "610D0A62", 4);
    // 0x1A also ends a frame's data, yet inside a text it is passed on unescaped.
    row("end mark inside", QString("a") + QChar(0x1A) + "b", "611A62", 3);
    row("device marks", "~#&R", "7E232652", 4);
    // Eight converted bytes, all from 0x80 up, make sixteen: the first, 0xBB, becomes 0B 0B.
    row("欢迎光临", QString::fromUtf8("欢迎光临"), "0B0B0B060D030A0D0B090E020C010D09", 8);
  }
  void Payload() {
    QFETCH(QString, text);
    QFETCH(QByteArray, payload);
    QFETCH(int, text_bytes);
    const std::optional<TextPayload> encoded = EncodeTextPayload(text);
    QVERIFY(encoded.has_value());
    QCOMPARE(encoded->bytes.toHex(' '), payload.toHex(' '));
    QCOMPARE(encoded->text_bytes, text_bytes);
  }

  // The limit is 32765 payload bytes, counted after the nibble split and not in characters.
  void PayloadLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("32765 ASCII") << QString(32765, 'x') << true;
    QTest::newRow("32766 ASCII") << QString(32766, 'x') << false;
    // Four payload bytes per Chinese character: 8191 of them make 32764, plus one letter.
    QTest::newRow("32765 mixed") << QString(8191, QChar(0x4E2D)) + 'x' << true;
    // 8191 * 4 + 3 = 32767. One letter fewer would be 32766, already one too many.
    QTest::newRow("32767 mixed") << QString(8191, QChar(0x4E2D)) + "xyz" << false;
    QTest::newRow("32768 Chinese") << QString(8192, QChar(0x4E2D)) << false;
    QTest::newRow("very long") << QString(1000000, 'x') << false;
    // Each character above U+FFFF is two UTF-16 units but one byte '?'.
    QTest::newRow("32765 above U+FFFF") << QString::fromUcs4(U"\U0001F600").repeated(32765) << true;
    QTest::newRow("32766 above U+FFFF")
        << QString::fromUcs4(U"\U0001F600").repeated(32766) << false;
  }
  // Checks the limit twice, in the encoder alone and through BuildCommand, which must refuse
  // exactly the texts that the encoder refuses.
  void PayloadLimit() {
    QFETCH(QString, text);
    QFETCH(bool, fits);
    const std::optional<TextPayload> encoded = EncodeTextPayload(text);
    QCOMPARE(encoded.has_value(), fits);
    // Each fitting row is built to land exactly on the limit, so one constant serves them all; a
    // shorter fitting row would fail here.
    if (fits) QCOMPARE(encoded->bytes.size(), 32765);
    CommandFields fields = StartUpFields();
    fields[Field::kWindowNameText] = text;
    const CommandResult result = BuildCommand(Command::kWindowName, fields);
    QCOMPARE(std::holds_alternative<BuiltCommand>(result), fits);
    if (fits) {
      const QByteArray& frame = std::get<BuiltCommand>(result).frame;
      // The frame adds five bytes to the payload, and 0x1A stands second to last, before one
      // closing byte.
      QCOMPARE(frame.size(), 32765 + 5);
      QCOMPARE(frame.at(frame.size() - 2), char(0x1A));
    }
  }

  // A payload is read from a frame in place: the bytes after it are none of
  // its business, be they one that no text sends or one that would make a
  // nibble pair with its last byte.
  void AReadingStopsAtThePayloadsEnd_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("converted");
    // 0B 06 joins to B6 and 41 stands for itself; the 90 lies beyond the view.
    QTest::newRow("a byte no text sends") << Hex("0B0641") << Hex("90") << Hex("B641");
    // The last 0B has no partner within the payload and is kept as it is; reading on to the 06
    // would give B6 instead.
    QTest::newRow("half a nibble pair") << Hex("410B") << Hex("06") << Hex("410B");
  }
  void AReadingStopsAtThePayloadsEnd() {
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, converted);
    const QByteArray frame = payload + after;
    // The view owns no bytes, so the joined frame is kept in a local variable while it is read.
    const std::optional<TextReading> reading =
        ReadTextPayload(QByteArrayView(frame).first(payload.size()));
    QVERIFY(reading);
    QCOMPARE(reading->converted, converted);
  }

  // Two builds from the same fields must agree byte for byte, so nothing may carry over from one
  // call to the next.
  void SameTextSameFrame() {
    const CommandFields fields = StartUpFields();
    QCOMPARE(std::get<BuiltCommand>(BuildCommand(Command::kDisplayUpdate, fields)).frame,
             std::get<BuiltCommand>(BuildCommand(Command::kDisplayUpdate, fields)).frame);
  }
};

QTEST_APPLESS_MAIN(TestTextPayload)
#include "tst_text_payload.moc"
