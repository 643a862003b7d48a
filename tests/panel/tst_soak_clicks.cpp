// SPDX-License-Identifier: MIT
// A thousand clicks on random buttons of the real window with random valid
// fields typed in, each frame checked at the far end against the frame the
// test builds itself from the values it typed.
#include <QRandomGenerator>

#include "panel_fixture.h"
#include "support/command_frames.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

// Clicks through the window in a seeded random order and compares the bytes at the far end with a
// separately built frame. Each round draws a command, puts the window on a screen that offers its
// button, enters the values and records the same values in a CommandFields. FrameOf turns that
// record into the expected bytes, then the button is clicked and as many bytes are read back. One
// fixture serves all rounds, so the device kind, matrix size and texts left by one round are the
// starting point of the next.
constexpr int kClicks = 1000;
// A fixed seed gives the same sequence on each run, so a failing click number can be reached
// again. Adding or removing a draw anywhere in the loop changes all that follows it.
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
    // bounded leaves out its upper limit, so the 1 added here makes number(255) range over 0 to
    // 255.
    auto number = [&](int hi) { return random.bounded(hi + 1); };
    for (int i = 0; i < kClicks; ++i) {
      const int address = number(255);
      f.Type("Combo2", QString::number(address));
      // What the command reads, set here as the operator sets it.
      CommandFields e;
      // Starts afresh each round, so no value recorded for an earlier command gets into this
      // frame.
      e[Field::kTargetAddress] = QString::number(address);
      Command command = Command::kChannel;
      const char* button = nullptr;
      // Eight outcomes weight the commands: 2 and 3 share the master commands, and 6 and 7 both
      // fall to the texts in default.
      switch (random.bounded(8)) {
        case 0: {
          e[Field::kChannel] = QString::number(number(99));
          f.Type("Combo12", e[Field::kChannel]);
          command = Command::kChannel;
          button = "Command5";
          break;
        }
        case 1: {
          // The volume widgets are shown only for the speaker. The option has to come before the
          // typing, because selecting it refills Comb_vol and sets it to "11".
          if (!f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(2)");
          e[Field::kVolume] = QString::number(number(99));
          f.Type("Comb_vol", e[Field::kVolume]);
          command = Command::kVolume;
          button = "Cmd_vol";
          break;
        }
        case 2:
        case 3: {
          e[Field::kChannel] = QString::number(number(99));
          f.Type("Combo12", e[Field::kChannel]);
          const bool write = random.bounded(2);
          command = write ? Command::kMasterWrite : Command::kMasterRead;
          button = write ? "Command9" : "Command8";
          break;
        }
        case 4: {
          if (!f.Get<QRadioButton>("Option3(0)")->isChecked()) f.Click("Option3(0)");
          const int size = random.bounded(3);
          // The size is clicked before the counts are typed, because a change of size puts Combo3
          // back to "1" and Combo4 to "2".
          f.Click(size == 0 ? "Option2(0)" : size == 1 ? "Option2(1)" : "Option2(2)");
          e[Field::kMatrixSize] = QString::fromUtf16(kMatrixSizes[size].text);
          e[Field::kNewAddress] = QString::number(number(255));
          f.Type("Combo8", e[Field::kNewAddress]);
          // At 24 and 32 Combo3 is disabled and shows "1", so that is what the frame must carry.
          // Only 16 takes a typed count.
          e[Field::kRowCount] = QStringLiteral("1");
          if (size == 0) {
            e[Field::kRowCount] = QString::number(number(255));
            f.Type("Combo3", e[Field::kRowCount]);
          }
          e[Field::kCharsPerRow] = QString::number(number(255));
          f.Type("Combo4", e[Field::kCharsPerRow]);
          e[Field::kDataDirection] = QString::fromUtf16(kDirections[random.bounded(2)].text);
          e[Field::kOeDirection] = QString::fromUtf16(kDirections[random.bounded(2)].text);
          f.Pick("Combo5", e[Field::kDataDirection]);
          f.Pick("Combo6", e[Field::kOeDirection]);
          command = Command::kBasicSettings;
          button = "Command1";
          break;
        }
        case 5: {
          if (f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(0)");
          e[Field::kMoveSpeed] = QString::fromUtf16(kSpeeds[random.bounded(5)].text);
          f.Pick("Combo9", e[Field::kMoveSpeed]);
          // The effect and the alignment depend on the screens and sizes visited so far, so they
          // are read from the window instead of being drawn.
          e[Field::kMoveEffect] = f.Shows("Combo7");
          e[Field::kBlinkCount] = QString::number(number(9));
          f.Type("Combo10", e[Field::kBlinkCount]);
          e[Field::kAlignment] = f.Shows("Combo11");
          command = Command::kExtendedSettings;
          button = "Command4";
          break;
        }
        default: {
          const QString text = U(kTexts[random.bounded(int(std::size(kTexts)))]);
          // The first two texts are drawn only while Option3(0) is checked; on the speaker screen
          // the choice is fixed at 2, which is RichTextBox2 with Command7.
          const int which = f.Get<QRadioButton>("Option3(0)")->isChecked() ? random.bounded(3) : 2;
          // The four arrays run in parallel and must keep the same order: 1 means RichTextBox1,
          // Command6, kInitialText and kInitialContent.
          const char* boxes[] = {"RichTextBox3", "RichTextBox1", "RichTextBox2"};
          const char* buttons[] = {"Command2", "Command6", "Command7"};
          const Field texts[] = {Field::kWindowNameText, Field::kInitialText, Field::kTestText};
          const Command commands[] = {Command::kWindowName, Command::kInitialContent,
                                      Command::kDisplayUpdate};
          if (which < 2 && f.Get<QRadioButton>("Option3(2)")->isChecked()) f.Click("Option3(0)");
          f.Get<QPlainTextEdit>(boxes[which])->setPlainText(text);
          e[texts[which]] = text;
          command = commands[which];
          button = buttons[which];
          break;
        }
      }
      const QByteArray expected = ledcfg::testing::FrameOf(command, e);
      // Assigned anew each round, so answers do not pile up over the rounds whose command asks
      // nothing.
      f.dialogs.answers = {true};
      f.Click(button);
      // Reads just the expected length. Surplus bytes would therefore turn up at the front of the
      // next round's frame, or after the last round in NothingMoreOnLine1.
      const QByteArray received = f.line1.Read(int(expected.size()));
      QVERIFY2(received == expected,
               qPrintable(QStringLiteral("click %1 on %2: %3, expected %4")
                              .arg(i)
                              .arg(button)
                              .arg(received.toHex(' '), expected.toHex(' '))));
      QCOMPARE(f.dialogs.Errors(), QStringList());
    }
    QVERIFY(f.NothingMoreOnLine1());
  }
};

QTEST_MAIN(TestSoakClicks)
#include "tst_soak_clicks.moc"
