// SPDX-License-Identifier: MIT
// The command table walked row by row: every command builds its frame from
// the window's start-up values, reads back to the same values, and is found
// whole by the stream splitter among bytes that make no frame.
#include <QTest>

#include "protocol/frame_decoder.h"
#include "support/command_frames.h"

using namespace ledcfg;
using ledcfg::testing::With;

class TestCommandTable : public QObject {
  Q_OBJECT

 private slots:
  void EveryCommand_data() {
    QTest::addColumn<int>("row");
    for (const CommandSpec& entry : Commands()) {
      QTest::newRow(entry.word) << int(&entry - Commands().data());
    }
  }
  void EveryCommand() {
    QFETCH(int, row);
    const CommandSpec& entry = Commands()[row];
    QCOMPARE(&SpecOf(entry.command), &entry);
    QCOMPARE(CommandOfLetter(entry.letter), &entry);
    QCOMPARE(CommandOfWord(QString::fromLatin1(entry.word)), &entry);

    const CommandFields fields = With("");
    const QByteArray frame = ledcfg::testing::FrameOf(entry.command, fields);
    QCOMPARE(frame.at(2), entry.letter);
    const DecodeOutcome decoded = DecodeFrame(frame);
    QVERIFY2(decoded.frame, qPrintable(decoded.problem));
    QCOMPARE(decoded.frame->command, entry.command);
    QCOMPARE(decoded.frame->has_check_byte, entry.check_byte);
    QVERIFY(decoded.frame->check_ok);
    // Every field it reads but the address comes back, in frame order.
    QList<Field> read_back;
    for (const FieldValue& value : decoded.frame->values) {
      read_back << value.field;
      if (SpecOf(value.field).kind == FieldKind::kWord) {
        QCOMPARE(CodeOf(value.field, value.text), CodeOf(value.field, fields[value.field]));
      } else {
        QCOMPARE(value.text, fields[value.field]);
      }
    }
    QList<Field> expected(entry.fields.begin(), entry.fields.end());
    expected.removeAll(Field::kTargetAddress);
    QCOMPARE(read_back, expected);

    // Among noise: each noise byte starts no frame, and the frame is found
    // whole however the stream goes on.
    const QByteArray noise = QByteArray::fromHex("00017F41C3");
    for (qsizetype i = 0; i < noise.size(); ++i) {
      QCOMPARE(FindFrame(noise.mid(i) + frame).kind, FrameStart::Kind::kNotAFrame);
    }
    for (const QByteArray& after : {QByteArray(), noise, frame}) {
      const FrameStart start = FindFrame(frame + after);
      QCOMPARE(start.kind, FrameStart::Kind::kFrame);
      QCOMPARE(start.length, frame.size());
    }
    QVERIFY(frame.size() <= LongestFrame());
  }
};

QTEST_APPLESS_MAIN(TestCommandTable)
#include "tst_command_table.moc"
