// A thousand clicks on random buttons of the real window with random valid
// fields typed in, each frame checked at the far end against the frame the
// test builds itself from the values it typed.
#include <QRandomGenerator>

#include "panel_fixture.h"
#include "protocol/frame_decoder.h"
#include "protocol/frames.h"
#include "protocol/text_frames.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

constexpr int kClicks = 1000;
constexpr quint32 kSeed = 1222;

const char* const kTexts[] = {"01行政服务中心", "欢迎光临", "AB", "~#&R红", "一号窗口"};

}  // namespace

class TestSoakClicks : public QObject {
  Q_OBJECT

 private slots:
  void ThousandClicks() {
    qInfo("seed %u, %d clicks", kSeed, kClicks);
    QRandomGenerator random(kSeed);
    PanelFixture f;
    f.Start();
    auto number = [&](int hi) { return random.bounded(hi + 1); };
    for (int i = 0; i < kClicks; ++i) {
      const int address = number(255);
      f.Type("Combo2", QString::number(address));
      QByteArray expected;
      const char* button = nullptr;
      switch (random.bounded(8)) {
        case 0: {
          const int channel = number(99);
          f.Type("Combo12", QString::number(channel));
          expected = ChannelFrame(quint8(address), channel);
          button = "Command5";
          break;
        }
        case 1: {
          if (!f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(2)");
          const int volume = number(99);
          f.Type("Comb_vol", QString::number(volume));
          expected = VolumeFrame(quint8(address), volume);
          button = "Cmd_vol";
          break;
        }
        case 2:
        case 3: {
          const int channel = number(99);
          f.Type("Combo12", QString::number(channel));
          const bool write = random.bounded(2);
          expected = write ? MasterWriteFrame(channel) : MasterReadFrame(channel);
          button = write ? "Command9" : "Command8";
          break;
        }
        case 4: {
          if (!f.Get<QRadioButton>("Option3(0)")->isChecked()) f.Click("Option3(0)");
          const int size = random.bounded(3);
          f.Click(size == 0 ? "Option2(0)" : size == 1 ? "Option2(1)" : "Option2(2)");
          BasicSettings s;
          s.address = quint8(address);
          s.new_address = quint8(number(255));
          f.Type("Combo8", QString::number(s.new_address));
          s.row_count = 1;
          if (size == 0) {
            s.row_count = quint8(number(255));
            f.Type("Combo3", QString::number(s.row_count));
          }
          s.chars_per_row = quint8(number(255));
          f.Type("Combo4", QString::number(s.chars_per_row));
          s.data_direction = DirectionText(random.bounded(2));
          s.oe_direction = DirectionText(random.bounded(2));
          f.Pick("Combo5", s.data_direction);
          f.Pick("Combo6", s.oe_direction);
          s.matrix_size = MatrixSize(16 + 8 * size);
          expected = BasicSettingsFrame(s);
          button = "Command1";
          break;
        }
        case 5: {
          if (f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(0)");
          ExtendedSettings s;
          s.address = quint8(address);
          s.move_speed = SpeedText(char('0' + random.bounded(5)));
          f.Pick("Combo9", s.move_speed);
          s.move_effect = f.Shows("Combo7");
          s.blink_count = number(9);
          f.Type("Combo10", QString::number(s.blink_count));
          s.alignment = f.Shows("Combo11");
          expected = ExtendedSettingsFrame(s);
          button = "Command4";
          break;
        }
        default: {
          const QString text = U(kTexts[random.bounded(int(std::size(kTexts)))]);
          const int which = f.Get<QRadioButton>("Option3(0)")->isChecked() ? random.bounded(3) : 2;
          const char* boxes[] = {"RichTextBox3", "RichTextBox1", "RichTextBox2"};
          const char* buttons[] = {"Command2", "Command6", "Command7"};
          if (which < 2 && f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(0)");
          f.Get<QPlainTextEdit>(boxes[which])->setPlainText(text);
          expected = BuildTextFrame(quint8(address), "WSD"[which], text, which == 0)->frame;
          button = buttons[which];
          break;
        }
      }
      f.dialogs.answers = {true};
      f.Click(button);
      const QByteArray received = f.line1.Read(int(expected.size()));
      QVERIFY2(received == expected,
               qPrintable(QStringLiteral("click %1 on %2: %3, expected %4")
                              .arg(i)
                              .arg(button)
                              .arg(received.toHex(' '), expected.toHex(' '))));
      QCOMPARE(f.dialogs.Errors(), QStringList());
    }
    QCOMPARE(f.line1.ReadUntilQuiet(), QByteArray());
  }
};

QTEST_MAIN(TestSoakClicks)
#include "tst_soak_clicks.moc"
