// SPDX-License-Identifier: MIT
// Frames read back: every builder's frame says what it was built from, and
// broken frames say what is wrong.
#include <QTest>
#include <climits>

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"
#include "protocol/frame_decoder.h"
#include "protocol/text_payload.h"
#include "support/command_frames.h"

using namespace ledcfg;
using ledcfg::testing::FrameOf;

// Checks the two ways back from bytes: FindFrame tells how the head of a stream begins and how
// long that piece is, and DecodeFrame turns one complete frame into fields or names the problem.
// Texts are the hard part, since a byte from 0x80 up travels as two bytes below 0x10 that can also
// be control characters, so one payload may have several readings. Judge, Readings and
// EveryReading work out all of them by plain recursion, and the generated texts hold the decoder's
// choice and its ambiguous flag to that result.
Q_DECLARE_METATYPE(ledcfg::FrameStart::Kind)

namespace {

// How a reading ranks, worst tier first: stray control bytes, characters of
// GBK outside GB2312 (the single bytes 80 and FF among them), TAB, CR and LF.
struct Rank {
  // The defaulted comparison goes through the members in the order they are declared, so moving
  // one changes the ranking. Smaller is better: {0,0,4} beats {0,1,0}, which beats {1,0,0}.
  int stray;
  int other;
  int breaks;
  auto operator<=>(const Rank&) const = default;
};

struct Reading {
  QByteArray bytes;
  // False when a lead byte has no proper second byte; such a reading is no candidate, whatever its
  // rank.
  bool valid;
  Rank rank;
};

// The converted bytes as code page 936: valid or not, and their rank.
Reading Judge(const QByteArray& bytes) {
  Reading r{bytes, true, {0, 0, 0}};
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const quint8 b = quint8(bytes[i]);
    // Must come before the test for control bytes, since 09, 0A and 0D are below 0x20 as well.
    if (b == 0x09 || b == 0x0A || b == 0x0D) {
      ++r.rank.breaks;
    } else if (b < 0x20) {
      ++r.rank.stray;
    } else if (b == 0x80 || b == 0xFF) {
      // 80 and FF stand alone as single bytes. Without this branch FF would be taken as a lead
      // byte and would swallow the byte after it.
      ++r.rank.other;
    } else if (b > 0x80) {
      // A lead byte at the very end gets 0 as its second byte, which falls outside both ranges and
      // makes the reading invalid.
      const quint8 t = i + 1 < bytes.size() ? quint8(bytes[i + 1]) : 0;
      if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE))) r.valid = false;
      // Both bytes from A1 up count as GB2312; any other pair adds one to the middle tier.
      if (!(b >= 0xA1 && t >= 0xA1)) ++r.rank.other;
      ++i;
    }
  }
  return r;
}

// Every way of reading the payload: each byte 08..0F followed by one below
// 0x10 either as itself or as the first of a nibble pair.
void Readings(const QByteArray& payload, qsizetype i, QByteArray& so_far, QList<Reading>& out) {
  // so_far holds the bytes chosen for the payload before i. Each branch appends one byte, recurses
  // and chops it off again, so the caller finds it unchanged. The number of readings grows fast
  // with a run of bytes 08 to 0F: 0D 0A 0D 0A already has five. Keep payloads short.
  if (i == payload.size()) {
    out << Judge(so_far);
    return;
  }
  const quint8 b = quint8(payload[i]);
  so_far += char(b);
  Readings(payload, i + 1, so_far, out);
  so_far.chop(1);
  // Only bytes from 0x80 up are split, so the first nibble of a pair is 8 to F; 07 can only be
  // itself.
  if (b >= 0x08 && b <= 0x0F && i + 1 < payload.size() && quint8(payload[i + 1]) <= 0x0F) {
    // The shift binds tighter than the OR: 0D and 0A give D0 | 0A = DA.
    so_far += char(b << 4 | quint8(payload[i + 1]));
    Readings(payload, i + 2, so_far, out);
    so_far.chop(1);
  }
}

// The list also holds the invalid readings; callers have to skip them by the valid flag.
QList<Reading> EveryReading(const QByteArray& payload) {
  QList<Reading> out;
  QByteArray so_far;
  Readings(payload, 0, so_far, out);
  return out;
}

// A text frame as the line may carry it, control characters and all: the
// builders refuse those, a sender of another make may not.
QByteArray TextFrame(char letter, quint8 address, const QString& text) {
  // Of the three text letters, W alone carries a check byte.
  return Envelope(address, letter, EncodeTextPayload(text)->bytes, letter == 'W');
}

// Gives a placeholder for a field the frame lacks, so a comparison fails with a readable text and
// no null pointer is followed.
QString Shown(const DecodedFrame& f, Field field) {
  const FieldValue* value = f.Value(field);
  return value ? value->text : QStringLiteral("(none)");
}

}  // namespace

class TestFrameDecoder : public QObject {
  Q_OBJECT

 private:
  // When decoding fails, the problem goes to the test log and an empty frame comes back, so the
  // comparisons in the caller report the failure.
  static DecodedFrame Decode(const QByteArray& bytes) {
    const DecodeOutcome outcome = DecodeFrame(bytes);
    if (!outcome.frame) qWarning("%s", qPrintable(outcome.problem));
    return outcome.frame.value_or(DecodedFrame{});
  }

 private slots:
  void FixedFrames() {
    DecodedFrame f = Decode(FrameOf(Command::kChannel, "target=200;channel=31"));
    QCOMPARE(f.command, Command::kChannel);
    QCOMPARE(f.address, 200);
    QCOMPARE(f.Number(Field::kChannel), 31);
    QVERIFY(f.has_check_byte && f.check_ok);

    f = Decode(FrameOf(Command::kVolume, "target=64;volume=11"));
    QCOMPARE(f.command, Command::kVolume);
    QCOMPARE(f.Number(Field::kVolume), 11);

    // R goes out to address 255 and ends at its end mark, so there is no check byte to verify.
    f = Decode(FrameOf(Command::kMasterRead, "channel=23"));
    QCOMPARE(f.command, Command::kMasterRead);
    QCOMPARE(f.address, 255);
    QVERIFY(!f.has_check_byte);

    f = Decode(FrameOf(Command::kMasterWrite, "channel=0"));
    QCOMPARE(f.command, Command::kMasterWrite);
    QCOMPARE(f.Number(Field::kChannel), 0);
    QVERIFY(f.check_ok);
  }

  void BasicSettingsRoundTrip() {
    // The values sit at the edges of the value field forms, and 255 - value takes the row count
    // through the mirrored range, for example 0 with 255 rows and 255 with 0 rows.
    for (int value : {0, 1, 15, 16, 26, 127, 128, 200, 255}) {
      // No card is given 0, which reaches every card, as its new address.
      const int new_address = qMax(value, 1);
      const QByteArray changes = QStringLiteral("target=%1;new=%2;rows=%3;chars=26;matrix=24")
                                     .arg(value)
                                     .arg(new_address)
                                     .arg(255 - value)
                                     .toUtf8();
      const DecodedFrame f = Decode(FrameOf(Command::kBasicSettings, changes.constData()));
      QCOMPARE(f.command, Command::kBasicSettings);
      QCOMPARE(f.address, value);
      QCOMPARE(f.Number(Field::kNewAddress), new_address);
      QCOMPARE(f.Number(Field::kRowCount), 255 - value);
      QCOMPARE(f.Number(Field::kCharsPerRow), 26);
      // The changes leave both directions alone, so these are the start-up values, sent in one
      // shared value field and read back as two.
      QCOMPARE(Shown(f, Field::kDataDirection), QString::fromUtf8("正向"));
      QCOMPARE(Shown(f, Field::kOeDirection), QString::fromUtf8("反向"));
      QCOMPARE(Shown(f, Field::kMatrixSize), QStringLiteral("24"));
      QVERIFY(f.check_ok);
    }
  }

  void ExtendedSettingsCodes() {
    const DecodedFrame f = Decode(FrameOf(
        Command::kExtendedSettings, "target=5;speed=最慢;effect=上移闪烁;blink=9;align=上对齐"));
    QCOMPARE(f.command, Command::kExtendedSettings);
    QCOMPARE(Shown(f, Field::kMoveSpeed), QString::fromUtf8("最慢"));
    QCOMPARE(Shown(f, Field::kMoveEffect), QString::fromUtf8("上移闪烁"));
    QCOMPARE(Shown(f, Field::kBlinkCount), QStringLiteral("9"));
    // The code is the ASCII digit as sent, 39, not the number 9. The comparison above has already
    // left the slot if the field is missing, so the pointer is valid here.
    QCOMPARE(f.Value(Field::kBlinkCount)->code, '9');
    QCOMPARE(Shown(f, Field::kAlignment), QString::fromUtf8("上对齐"));
    QVERIFY(!f.has_check_byte);
  }

  void Texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ambiguous");
    QTest::newRow("window name") << QString::fromUtf8("01行政服务中心") << false;
    QTest::newRow("empty") << QString() << false;
    // This character is 81 40 in the code page. The first byte is split into nibbles, while 40
    // goes out as itself and must be joined to it again.
    QTest::newRow("second byte below 0x80") << QString(QChar(0x4E02)) + "A" << false;
    QTest::newRow("euro") << QString(QChar(0x20AC)) << false;
    QTest::newRow("single byte FF") << QString(QChar(0xF8F5)) + "x" << false;
    QTest::newRow("marks") << QString::fromUtf8("~#&R红") << false;
    // DecodeFrame is handed one complete frame, so the end mark is where the frame ends and a 1A
    // inside belongs to the text.
    QTest::newRow("end mark inside") << QString("a") + QChar(0x1A) + "b" << false;
    // 0D 0A 62 also reads as the GBK character DA 62; the line break is likelier.
    QTest::newRow("line break before a letter") << QString("a\r\nb") << true;
    // 0D 0A could again be DA, but it would then take D6, the first byte of 中, as its second byte,
    // and leave D0 without a partner or 0D 00 with a stray control byte. One plausible reading is
    // left.
    QTest::newRow("line break before Chinese") << QString::fromUtf8("a\r\n中") << false;
    QTest::newRow("tab then a control byte") << QString("\t\x01") << false;
  }
  void Texts() {
    QFETCH(QString, text);
    QFETCH(bool, ambiguous);
    for (char letter : {'W', 'S', 'D'}) {
      const DecodedFrame f = Decode(TextFrame(letter, 9, text));
      QCOMPARE(f.address, 9);
      QCOMPARE(f.values.size(), 1);
      QCOMPARE(f.values.first().text, text);
      // Counts bytes of the code page, not of the payload, where a split byte takes two.
      QCOMPARE(f.text_bytes, EncodeTextPayload(text)->text_bytes);
      QCOMPARE(f.ambiguous, ambiguous);
      QCOMPARE(f.has_check_byte, letter == 'W');
      QVERIFY(f.check_ok);
    }
  }

  // CR LF CR LF reads as the nibble pairs DA DA too, a valid character.
  void AmbiguousTextPrefersNibblePairsAndSaysSo() {
    const DecodedFrame f = Decode(QByteArray::fromHex("BFC3440D0A0D0A1A"));
    QVERIFY(f.ambiguous);
    // Four payload bytes join into DA DA, two bytes of text and one character.
    QCOMPARE(f.text_bytes, 2);
    QCOMPARE(Shown(f, Field::kTestText).size(), 1);
  }

  // The ranking of readings of a text payload, one row per rule: GB2312
  // characters first, then TAB, CR and LF, then the rest of GBK, and stray
  // control bytes last, each tier outweighing any number of the next.
  void ReadingsAreRanked_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");  // or the problem, for a refused frame
    QTest::addColumn<bool>("ambiguous");
    auto row = [](const char* name, const QByteArray& payload, const QString& text,
                  bool ambiguous) { QTest::newRow(name) << payload << text << ambiguous; };
    const auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    row("GB2312 over control bytes", hex("0B0B0B06"), QString::fromUtf8("欢"), false);
    row("tabs over GBK outside GB2312", hex("09090909"), QStringLiteral("\t\t\t\t"), true);
    // Two tabs are the only valid reading here: joined, they give a lone 99, a lead byte with
    // nothing after it. So the text is not ambiguous, unlike the four tabs above.
    row("one tab over GBK outside GB2312", hex("0909"), QStringLiteral("\t\t"), false);
    row("line breaks under GB2312", hex("0D0A0D0A"), QString::fromUtf8("谮"), true);
    // Read as itself, 01 is a stray byte. Keeping the first 09 as a tab gives 09, 99, 91, which
    // has rank {0,1,1} and beats four tabs and 01 at {1,0,4}.
    row("GBK outside GB2312 over a control byte",
        hex("09090909"
            "01"),
        QStringLiteral("\t") + QString::fromUtf8("檻"), false);
    row("lead byte A1, the first of GB2312", hex("0A010A01"), QString(QChar(0x3000)), false);
    row("07 starts no nibble pair", hex("070A"), QStringLiteral("\x07\n"), false);
    row("the single byte FF over control bytes", hex("0F0F"), QString(QChar(0xF8F5)), false);
    row("the euro sign over control bytes", hex("0800"), QString(QChar(0x20AC)), false);
    // FF 0F and 0F FF both rank {1,1,0}, so the earlier pair decides. Neither is free of stray
    // bytes, and with several valid readings the flag is set.
    row("a tie: the pair that comes first", hex("0F0F0F"), QString(QChar(0xF8F5)) + QChar(0x0F),
        true);
    row("a payload byte of exactly 80", hex("80"),
        QStringLiteral("text payload holds a byte from 0x80 up"), false);
    // This row and the next hold the limit from both sides: kMaxTextPayload bytes are read, one
    // more is refused.
    row("the longest payload", QByteArray(kMaxTextPayload, 'a'), QString(kMaxTextPayload, 'a'),
        false);
    row("one more than the longest", QByteArray(kMaxTextPayload + 1, 'a'),
        QStringLiteral("text payload too long"), false);
  }
  void ReadingsAreRanked() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    QFETCH(bool, ambiguous);
    const DecodeOutcome outcome = DecodeFrame(QByteArray::fromHex("BFC344") + payload + '\x1a');
    // A refused frame puts its problem where the text would be, so a row that expected a text
    // fails here and shows the decoder's reason.
    if (!outcome.frame) {
      QCOMPARE(outcome.problem, text);
      return;
    }
    QCOMPARE(Shown(*outcome.frame, Field::kTestText), text);
    QCOMPARE(outcome.frame->ambiguous, ambiguous);
  }

  // A stream cut before its end mark is not a frame yet, and not one on its own.
  void CutBeforeTheEndMark() {
    // The same bytes get two answers: in a stream more may still come, so the frame is incomplete,
    // while taken alone they are broken.
    QCOMPARE(FindFrame(QByteArray::fromHex("BFC3446162")).kind, FrameStart::Kind::kIncomplete);
    QCOMPARE(DecodeFrame(QByteArray::fromHex("BFC3446162")).problem,
             QStringLiteral("no end mark where the frame ends"));
  }

  // Short texts from the builders, each checked against every reading of its
  // payload worked out by brute force: the decoder's reading ranks best, and
  // the flag says whether another plausible one exists.
  void GeneratedTextsAgainstEveryReading() {
    // Picked so that neighbours collide: bytes that can start a nibble pair, the end mark, stray
    // control bytes, and characters from inside and outside GB2312.
    const QList<QString> pieces = {"a",
                                   " ",
                                   "\t",
                                   "\r",
                                   "\n",
                                   "\x01",
                                   "\x0b",
                                   "\x1a",
                                   "\x7f",
                                   QString::fromUtf8("欢"),
                                   QString::fromUtf8("谮"),
                                   QString::fromUtf8("櫃"),
                                   QString(QChar(0x4E02)),
                                   QString(QChar(0x20AC)),
                                   QString(QChar(0x3000)),
                                   "0",
                                   "~"};
    // A fixed seed makes each run produce the same 4000 texts, so a failure can be repeated.
    quint32 seed = 20261222;
    // The unsigned arithmetic wraps at 32 bits, as this kind of generator needs. Its low bits
    // repeat soonest, so the uses below take the high ones.
    auto next = [&seed] { return seed = seed * 1664525 + 1013904223; };
    for (int n = 0; n < 4000; ++n) {
      QString text;
      // The top three bits give 0 to 7, so a text has one to eight pieces, short enough for trying
      // every reading.
      for (int k = int(next() >> 29) + 1; k > 0; --k)
        text += pieces[(next() >> 16) % pieces.size()];
      const QByteArray payload = EncodeTextPayload(text)->bytes;
      const QList<Reading> readings = EveryReading(payload);
      const DecodeOutcome outcome = DecodeFrame(QByteArray::fromHex("BFC344") + payload + '\x1a');
      QVERIFY2(outcome.frame, qPrintable(text));
      // The decoder returns text and the readings are bytes, so its answer is converted back to
      // the code page to find it among them.
      const QByteArray chosen = ToCodePage936(Shown(*outcome.frame, Field::kTestText));
      // Starts as the worst rank there is, so the first valid reading replaces it.
      Rank best{INT_MAX, INT_MAX, INT_MAX};
      int plausible = 0;
      int valid = 0;
      std::optional<Rank> chosen_rank;
      for (const Reading& r : readings) {
        if (!r.valid) continue;
        ++valid;
        if (r.rank.stray == 0) ++plausible;
        best = std::min(best, r.rank);
        if (r.bytes == chosen) chosen_rank = r.rank;
      }
      // Stays empty when the decoder's answer matches no valid reading of the payload, which is an
      // error in itself and must be ruled out before the rank is read.
      QVERIFY2(chosen_rank, qPrintable(text));
      // Compares ranks, not bytes, because several readings may share the best rank.
      QVERIFY2(*chosen_rank == best, qPrintable(payload.toHex(' ')));
      // Readings without stray control bytes are plausible, and two of them make a text ambiguous.
      // If there is none, two valid readings are enough, as with 0F 0F 0F.
      QCOMPARE(outcome.frame->ambiguous, plausible > 1 || (plausible == 0 && valid > 1));
    }
  }

  void BrokenFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    auto row = [](const char* name, const char* hex, const char* problem) {
      QTest::newRow(name) << QByteArray::fromHex(hex) << QString(problem);
    };
    row("empty", "", "too short for a frame");
    row("no address pair", "0102434142", "does not begin with an address pair");
    row("unknown letter", "81C05832331A58", "unknown command letter 0x58");
    row("C truncated", "81C0433233", "'C' frame has 5 bytes, expected 7");
    row("C channel letters", "81C04341421A42", "the two-digit field is not two ASCII digits");
    row("C channel, a letter first", "81C04341331A42",
        "the two-digit field is not two ASCII digits");
    row("C channel, a letter second", "81C04333421A42",
        "the two-digit field is not two ASCII digits");
    row("R without end mark", "BFC352323300", "no end mark");
    // The last group starts with 11 in place of 10.
    row("@ bad group", "85C0401041311042301043351144301A", "setting group 4 is malformed");
    row("@ of 16 bytes without its end mark", "81C0401041341042331043301044327F", "no end mark");
    row("A truncated", "85C0410006", "truncated value fields");
    // The length of an A frame depends on its values, since each field takes one or two bytes.
    // These add up to 14 with the check byte, and the spare 00 makes 15.
    row("A too long", "BFC3410001000100020001431A1B00",
        "'A' frame has 15 bytes, its fields make 14");
    // After a leading 00 the second byte must be below 10, so 00 10 is no value field.
    row("A bad value field", "BFC341001000", "malformed value field");
    row("A bad matrix", "BFC3410001000100020001441A1B", "unknown matrix letter 0x44");
    row("W no end mark", "BFC357414200", "no end mark where the frame ends");
    row("D high byte", "BFC344C41A", "text payload holds a byte from 0x80 up");
  }
  void BrokenFrames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const DecodeOutcome outcome = DecodeFrame(bytes);
    QVERIFY(!outcome.frame);
    QCOMPARE(outcome.problem, problem);
  }

  void WrongCheckByteIsSeen() {
    QByteArray bytes = FrameOf(Command::kChannel, "target=1;channel=23");
    // A C frame has seven bytes, so index 6 is its check byte, 58 when right. A wrong one does not
    // make the frame unreadable: it is decoded, and check_ok reports the mismatch.
    bytes[6] = char(0x59);
    const DecodedFrame f = Decode(bytes);
    QVERIFY(!f.check_ok);
    QCOMPARE(int(f.check_byte), 0x59);
    QCOMPARE(int(f.expected_check), 0x58);
  }

  void FramesFoundInAStream() {
    // The text holds a 1A of its own. The check byte there would be 57^61^1A = 2C, but the next
    // byte is 62, so the frame goes on to the second 1A.
    const QByteArray w = TextFrame('W', 1, QString("a") + QChar(0x1A) + "b");
    const QByteArray stream =
        FrameOf(Command::kChannel, "target=1") + w + FrameOf(Command::kMasterRead, "channel=5");
    qsizetype at = 0;
    QList<qsizetype> lengths;
    while (at < stream.size()) {
      const FrameStart start = FindFrame(QByteArrayView(stream).sliced(at));
      // Leaves the slot on anything but a frame, so the loop cannot stand still on a length of 0.
      QCOMPARE(start.kind, FrameStart::Kind::kFrame);
      lengths << start.length;
      at += start.length;
    }
    QCOMPARE(lengths, (QList<qsizetype>{7, w.size(), 6}));
  }

  // How a stream begins, by the frame's own rules: only the address pair
  // holds bytes from 0x80 up, so one where a frame goes on is where the next
  // frame begins, and the frame before it was cut short.
  void HowAStreamBegins_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<FrameStart::Kind>("kind");
    QTest::addColumn<int>("length");
    using K = FrameStart::Kind;
    auto row = [](const char* name, const QByteArray& stream, K kind, int length = 0) {
      QTest::newRow(name) << stream << kind << length;
    };
    const auto hex = [](const char* h) { return QByteArray::fromHex(h); };
    row("a whole 'C'", hex("81C04332331A58"), K::kFrame, 7);
    row("'C' not yet whole", hex("81C043"), K::kIncomplete);
    row("no address byte", hex("41"), K::kNotAFrame);
    row("no second address byte", hex("8141"), K::kNotAFrame);
    row("an unknown letter", hex("81C05A"), K::kNotAFrame);
    // The length of a cut frame counts the bytes before the new address byte, here 81 C0 43, so a
    // reader can drop them and go on with the next frame.
    row("'C' cut by the next frame", hex("81C04381C04332331A58"), K::kCut, 3);
    // A check byte is the XOR of bytes below 0x80 and so is below 0x80 too; BF in its place must
    // be the start of another frame.
    row("'C' cut before its check byte", hex("81C04332331ABF"), K::kCut, 6);
    row("'A' cut in a value field", hex("85C04100BF"), K::kCut, 4);
    row("'A' not yet whole in a value field", hex("85C04100"), K::kIncomplete);
    row("'A' cut in its direction", hex("85C041000600011000BF"), K::kCut, 9);
    // The splitter hands over the piece up to and including the bad byte, five bytes; saying what
    // is wrong is left to DecodeFrame.
    row("'A' with a bad nibble pair", hex("85C0410061"), K::kFrame, 5);
    row("'@' cut", hex("81C0401041BFC3"), K::kCut, 5);
    row("'S' cut", hex("BFC3530B0BBFC3"), K::kCut, 5);
    row("'S' up to its end mark", hex("BFC3530B0B1A81"), K::kFrame, 6);
    // The 1A is not followed by 4E, the right check byte, so it is taken as text and the search
    // goes on until 81 cuts the frame.
    row("'W' whose check byte is wrong, then a frame", hex("BFC35741421A0081C0"), K::kCut, 7);
    row("'W' waits for its check byte", hex("BFC35741421A"), K::kIncomplete);
    row("'D' of the longest payload, not yet ended",
        hex("BFC344") + QByteArray(kMaxTextPayload, 'a'), K::kIncomplete);
    row("'D' of the longest payload", hex("BFC344") + QByteArray(kMaxTextPayload, 'a') + '\x1a',
        K::kFrame, 3 + kMaxTextPayload + 1);
    // The length stops at the limit even when more bytes are there, so it does not depend on how
    // much has come in.
    row("'D' past the longest payload",
        hex("BFC344") + QByteArray(kMaxTextPayload + 1, 'a') + '\x1a', K::kTooLong,
        3 + kMaxTextPayload + 1);
    row("'W' past the longest frame", hex("BFC357") + QByteArray(kMaxTextPayload + 3, 'a'),
        K::kTooLong, 3 + kMaxTextPayload + 1);
  }
  void HowAStreamBegins() {
    QFETCH(QByteArray, stream);
    QFETCH(FrameStart::Kind, kind);
    QFETCH(int, length);
    // Read in place from what has come in so far: what lies beyond (here
    // the start of a frame) has not come yet.
    const QByteArray beyond = stream + char(0x81);
    // The view ends before the extra 81. If FindFrame read one byte too far, 81 C0 43 would come
    // back as cut and not as incomplete.
    const FrameStart start = FindFrame(QByteArrayView(beyond).first(stream.size()));
    QCOMPARE(start.kind, kind);
    // No length is promised for an incomplete frame or for bytes that start none, so it is not
    // compared for those two.
    if (kind != FrameStart::Kind::kIncomplete && kind != FrameStart::Kind::kNotAFrame) {
      QCOMPARE(start.length, length);
    }
    QVERIFY(LongestFrame() >= start.length);
  }
};

// The slots work on byte arrays alone, so they run without an application object. The moc output
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestFrameDecoder)
#include "tst_frame_decoder.moc"
