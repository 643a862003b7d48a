// Frames read back: every builder's frame says what it was built from, and
// broken frames say what is wrong.
#include <QTest>

#include "protocol/command.h"
#include "protocol/frame_decoder.h"
#include "protocol/frames.h"
#include "protocol/text_frames.h"

using namespace ledcfg;

class TestFrameDecoder : public QObject {
  Q_OBJECT

 private:
  static DecodedFrame Decode(const QByteArray& bytes) {
    const DecodeOutcome outcome = DecodeFrame(bytes);
    if (!outcome.frame) qWarning("%s", qPrintable(outcome.problem));
    return outcome.frame.value_or(DecodedFrame{});
  }

 private slots:
  void FixedFrames() {
    DecodedFrame f = Decode(ChannelFrame(200, 31));
    QCOMPARE(f.command, Command::kChannel);
    QCOMPARE(f.address, 200);
    QCOMPARE(f.number, 31);
    QVERIFY(f.has_check_byte && f.check_ok);

    f = Decode(VolumeFrame(64, 11));
    QCOMPARE(f.command, Command::kVolume);
    QCOMPARE(f.number, 11);

    f = Decode(MasterReadFrame(23));
    QCOMPARE(f.command, Command::kMasterRead);
    QCOMPARE(f.address, 255);
    QVERIFY(!f.has_check_byte);

    f = Decode(MasterWriteFrame(0));
    QCOMPARE(f.command, Command::kMasterWrite);
    QCOMPARE(f.number, 0);
    QVERIFY(f.check_ok);
  }

  void BasicSettingsRoundTrip() {
    for (int value : {0, 1, 15, 16, 26, 127, 128, 200, 255}) {
      BasicSettings s;
      s.address = quint8(value);
      s.new_address = quint8(value);
      s.row_count = quint8(255 - value);
      s.chars_per_row = 26;
      s.data_direction = QString::fromUtf8("正向");
      s.oe_direction = QString::fromUtf8("反向");
      s.matrix_size = MatrixSize::k24;
      const DecodedFrame f = Decode(BasicSettingsFrame(s));
      QCOMPARE(f.command, Command::kBasicSettings);
      QCOMPARE(f.address, value);
      QCOMPARE(f.new_address, value);
      QCOMPARE(f.row_count, 255 - value);
      QCOMPARE(f.chars_per_row, 26);
      QCOMPARE(f.direction, 1);
      QCOMPARE(f.matrix_size, MatrixSize::k24);
      QVERIFY(f.check_ok);
    }
  }

  void ExtendedSettingsCodes() {
    ledcfg::ExtendedSettings s;
    s.address = 5;
    s.move_speed = QString::fromUtf8("最慢");
    s.move_effect = QString::fromUtf8("上移闪烁");
    s.blink_count = 9;
    s.alignment = QString::fromUtf8("上对齐");
    const DecodedFrame f = Decode(ExtendedSettingsFrame(s));
    QCOMPARE(f.command, Command::kExtendedSettings);
    QCOMPARE(SpeedText(f.speed_code), s.move_speed);
    QCOMPARE(EffectText(f.effect_code), s.move_effect);
    QCOMPARE(f.blink_code, '9');
    QCOMPARE(AlignmentText(f.alignment_code), s.alignment);
    QVERIFY(!f.has_check_byte);
  }

  void Texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ambiguous");
    QTest::newRow("window name") << QString::fromUtf8("01行政服务中心") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("second byte below 0x80") << QString(QChar(0x4E02)) + "A" << false;
    QTest::newRow("euro") << QString(QChar(0x20AC)) << false;
    QTest::newRow("single byte FF") << QString(QChar(0xF8F5)) + "x" << false;
    QTest::newRow("marks") << QString::fromUtf8("~#&R红") << false;
    QTest::newRow("end mark inside") << QString("a") + QChar(0x1A) + "b" << false;
    // 0D 0A 62 also reads as the GBK character DA 62; the line break is likelier.
    QTest::newRow("line break before a letter") << QString("a\r\nb") << true;
    QTest::newRow("line break before Chinese") << QString::fromUtf8("a\r\n中") << false;
    QTest::newRow("tab then a control byte") << QString("\t\x01") << false;
  }
  void Texts() {
    QFETCH(QString, text);
    QFETCH(bool, ambiguous);
    for (char letter : {'W', 'S', 'D'}) {
      const std::optional<TextFrame> built = BuildTextFrame(9, letter, text, letter == 'W');
      const DecodedFrame f = Decode(built->frame);
      QCOMPARE(f.address, 9);
      QCOMPARE(f.text, text);
      QCOMPARE(f.text_bytes, built->text_bytes);
      QCOMPARE(f.ambiguous, ambiguous);
      QVERIFY(f.valid_code_page);
      QCOMPARE(f.has_check_byte, letter == 'W');
      QVERIFY(f.check_ok);
    }
  }

  // CR LF CR LF reads as the nibble pairs DA DA too, a valid character.
  void AmbiguousTextPrefersNibblePairsAndSaysSo() {
    const DecodedFrame f = Decode(QByteArray::fromHex("BFC3440D0A0D0A1A"));
    QVERIFY(f.ambiguous);
    QCOMPARE(f.text_bytes, 2);
    QCOMPARE(f.text.size(), 1);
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
    row("R without end mark", "BFC352323300", "no end mark");
    row("@ bad group", "85C0401041311042301043351144301A", "setting group 4 is malformed");
    row("A truncated", "85C0410006", "truncated value fields");
    row("A too long", "BFC3410001000100020001431A1B00",
        "'A' frame has 15 bytes, its fields make 14");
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
    QByteArray bytes = ChannelFrame(1, 23);
    bytes[6] = char(0x59);
    const DecodedFrame f = Decode(bytes);
    QVERIFY(!f.check_ok);
    QCOMPARE(int(f.check_byte), 0x59);
    QCOMPARE(int(f.expected_check), 0x58);
  }

  void FramesFoundInAStream() {
    const QByteArray w = WindowNameFrame(1, QString("a") + QChar(0x1A) + "b")->frame;
    const QByteArray stream = ChannelFrame(1, 23) + w + MasterReadFrame(5);
    qsizetype at = 0;
    QList<qsizetype> lengths;
    while (at < stream.size()) {
      const FrameStart start = FindFrame(QByteArrayView(stream).sliced(at));
      QCOMPARE(start.kind, FrameStart::Kind::kFrame);
      lengths << start.length;
      at += start.length;
    }
    QCOMPARE(lengths, (QList<qsizetype>{7, w.size(), 6}));
    QCOMPARE(FindFrame(QByteArray::fromHex("81C043")).kind, FrameStart::Kind::kIncomplete);
    QCOMPARE(FindFrame(QByteArray::fromHex("41")).kind, FrameStart::Kind::kNotAFrame);
  }
};

QTEST_APPLESS_MAIN(TestFrameDecoder)
#include "tst_frame_decoder.moc"
