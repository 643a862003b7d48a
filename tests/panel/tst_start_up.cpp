// SPDX-License-Identifier: MIT
// The window as start-up leaves it, and the exit.
#include <QBuffer>
#include <QScreen>
#include <QSerialPort>

#include "cli/cli.h"
#include "panel_fixture.h"

using namespace ledcfg;
using namespace ledcfg::testing;

// Checks the state the panel is in right after PanelFixture's Start(), and that closing the window
// gives its port back. Each test builds its own fixture and calls Start() before touching a
// control, so no test depends on what another left behind. Expected values are compared with the
// controls, the link, the recorded dialogs and the bytes read from line1 or line2. Tests with a
// _data slot run once for each row in it.
class TestStartUp : public QObject {
  Q_OBJECT

 private slots:
  void Lists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    auto row = [](const char* list, int count, const char* first, const char* last,
                  const char* shows, bool enabled, bool visible = true) {
      QTest::newRow(list) << QString(list) << count << U(first) << U(last) << U(shows) << enabled
                          << visible;
    };
    // The row's name is also the name the combo box is looked up by, so each has to match a
    // control exactly. The visible argument falls back to true, and only Comb_vol overrides it.
    row("Combo1", 8, "COM1", "COM8", "COM1", true);
    row("Combo2", 256, "0", "255", "255", true);
    row("Combo8", 255, "1", "255", "1", true);
    row("Combo3", 2, "1", "2", "1", false);
    row("Combo4", 15, "2", "16", "2", true);
    row("Combo5", 2, "正向", "反向", "正向", true);
    row("Combo6", 2, "正向", "反向", "反向", true);
    row("Combo7", 2, "左移", "上移", "左移", false);
    row("Combo9", 5, "最快", "最慢", "快", true);
    row("Combo10", 10, "0", "9", "5", true);
    row("Combo11", 3, "上对齐", "下对齐", "居中", false);
    row("Combo12", 32, "0", "31", "23", true);
    row("Comb_vol", 0, "", "", "0", true, false);
  }
  void Lists() {
    QFETCH(QString, list);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, shows);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    PanelFixture f;
    f.Start();
    const QByteArray name = list.toLatin1();
    QComboBox* combo = f.List(name.constData());
    QCOMPARE(combo->count(), count);
    QCOMPARE(combo->itemText(0), first);
    // For the empty Comb_vol this asks for index -1, and QComboBox answers an index out of range
    // with an empty string, so that row needs no special case.
    QCOMPARE(combo->itemText(count - 1), last);
    // An editable list can show text that is none of its entries: Comb_vol has no entries and
    // still shows 0.
    QCOMPARE(combo->currentText(), shows);
    QCOMPARE(combo->isEnabled(), enabled);
    // isVisibleTo leaves out whether the window itself is on the screen, so this tests the
    // control's own state and that of the parents between it and the window.
    QCOMPARE(combo->isVisibleTo(f.window.get()), visible);
    QVERIFY(combo->isEditable());
  }

  // Lists looks only at the count and the two ends, so a swapped or repeated entry in the middle
  // would pass there. Here each entry must be the first plus its index: Combo4 starts at 2, so its
  // entry at index 14 must read 16.
  void EveryNumericListIsAscendingWithoutGaps() {
    PanelFixture f;
    f.Start();
    for (const char* name : {"Combo2", "Combo8", "Combo4", "Combo10", "Combo12"}) {
      QComboBox* combo = f.List(name);
      const int first = combo->itemText(0).toInt();
      for (int i = 0; i < combo->count(); ++i)
        QCOMPARE(combo->itemText(i), QString::number(first + i));
    }
  }

  void ButtonsBoxesAndOptions() {
    PanelFixture f;
    f.Start();
    QCOMPARE(f.Caption("Command5"), U("无线控制卡"));
    QCOMPARE(f.Caption("Command2"), U("设置窗口名称"));
    QCOMPARE(f.Caption("Command3"), U("退     出"));
    QVERIFY(f.Enabled("Command2") && f.Visible("Command2"));
    // These belong with the hidden Comb_vol, and all three are hidden at start-up.
    QVERIFY(!f.Visible("Lab_Vol") && !f.Visible("Cmd_vol"));
    QCOMPARE(f.Get<QLabel>("Label9")->text(), U("左移速度"));
    QCOMPARE(f.Get<QPlainTextEdit>("RichTextBox3")->toPlainText(), U("01行政服务中心"));
    QCOMPARE(f.Get<QPlainTextEdit>("RichTextBox1")->toPlainText(), U("欢迎光临"));
    QCOMPARE(f.Get<QPlainTextEdit>("RichTextBox2")->toPlainText(), U("测试通信协议！"));
    QVERIFY(f.Visible("RichTextBox3"));
    QVERIFY(f.Get<QRadioButton>("Option2(2)")->isChecked());
    QVERIFY(f.Get<QRadioButton>("Option3(0)")->isChecked());
    for (const char* option :
         {"Option2(0)", "Option2(1)", "Option2(2)", "Option3(0)", "Option3(1)", "Option3(2)"}) {
      QVERIFY2(f.Enabled(option) && f.Visible(option), option);
    }
    for (const char* frame :
         {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "Frame6", "Frame7"}) {
      QVERIFY2(f.Visible(frame), frame);
    }
    // The reply wait belongs to a command that was sent, and start-up sends none.
    QVERIFY(!f.timer.IsArmed());
  }

  void SettingsReadAsTheyShow() {
    PanelFixture f;
    f.Start();
    const PanelSettings s = f.window->ReadPanelSettings();
    QCOMPARE(s.port_number, 1);
    QCOMPARE(s.device_kind, DeviceKind::kWindowScreen);
    // The address 255, volume 0 and channel 23 are the texts that Lists expects in Combo2,
    // Comb_vol and Combo12; the hidden list's value is part of the settings too.
    QCOMPARE(s.fields[Field::kTargetAddress], U("255"));
    QCOMPARE(s.fields[Field::kVolume], U("0"));
    QCOMPARE(s.fields[Field::kMatrixSize], U("32"));
    QCOMPARE(s.fields[Field::kChannel], U("23"));
  }

  // A fresh window and the command line with no field given send the same
  // frame for every command the window has a button for: both take the
  // vocabulary's start-up values. The volume has none: its list is empty and
  // hidden, and the command line asks for it.
  void StartUpFramesAreTheCommandLinesDefaults() {
    for (const CommandSpec& entry : Commands()) {
      if (entry.command == Command::kVolume) continue;
      // A new window for each command, so that neither changed settings, unread bytes nor an armed
      // reply wait from one command can reach the next comparison.
      PanelFixture f;
      f.Start();
      QPushButton* button = f.window->findChild<Actions*>()->ButtonOf(entry.command);
      if (!button) continue;
      QString out_text;
      QString err_text;
      QTextStream out(&out_text);
      QTextStream err(&err_text);
      QBuffer in;
      cli::Cli cli(in, out, err);
      QCOMPARE(cli.Run({"frame", QLatin1String(entry.word)}), 0);
      out.flush();
      // The command line prints the frame as hex text; the line end and spaces are taken out
      // before it is turned back into bytes.
      const QByteArray from_the_command_line =
          QByteArray::fromHex(out_text.trimmed().remove(' ').toLatin1());
      // Has to be set before the click, because mouseClick runs the button's handler before it
      // returns.
      f.dialogs.answers = {true};
      QTest::mouseClick(button, Qt::LeftButton);
      // Reads as many bytes as the command line's frame has, and compares both as spaced hex so
      // that a mismatch can be read in the test's output.
      QCOMPARE(f.line1.Read(int(from_the_command_line.size())).toHex(' '),
               from_the_command_line.toHex(' '));
    }
  }

  void PortOneOpensAndTheLampTurnsRed() {
    PanelFixture f;
    f.Start();
    QVERIFY(f.link.IsOpen());
    QCOMPARE(f.Lamp(), QColor(255, 0, 0));
    QVERIFY(f.dialogs.shown.empty());
    // Opening the port must put no bytes on the line by itself.
    QVERIFY(f.NothingMoreOnLine1());
  }

  void MissingPortOneShowsTheBoxBeforeTheWindow() {
    PanelFixture f(false);
    f.Start();
    QVERIFY(!f.link.IsOpen());
    QCOMPARE(f.Lamp(), QColor(0, 0, 0));
    // QCOMPARE leaves the test when it fails, so shown[0] below is reached only when there is
    // exactly one box.
    QCOMPARE(f.dialogs.shown.size(), std::size_t(1));
    QCOMPARE(f.dialogs.shown[0].kind, Shown::kError);
    QCOMPARE(f.dialogs.shown[0].text, U("串口被占用或此串口不存在！请更改串口！"));
    QCOMPARE(f.dialogs.shown[0].title, U("错误提示"));
    // The flag was recorded when the box came up, so it tells the order: first the box, then the
    // window.
    QVERIFY(!f.dialogs.shown[0].window_visible);
    // The window is complete all the same.
    QCOMPARE(f.Shows("Combo12"), U("23"));
    QCOMPARE(f.Shows("Combo2"), U("255"));
  }

  // The lamp as the screen shows it, taken from the window's own picture: a
  // colour that was set but not painted would show the old one.
  void TheLampOnTheScreen() {
    PanelFixture f;
    f.Start();
    // Pending events are handled first so that a repaint already asked for reaches the screen
    // before the picture is taken. The lamp's centre is mapped to window coordinates, which match
    // the picture's pixels at a scale of 1.
    auto on_screen = [&f] {
      QCoreApplication::processEvents();
      const QWidget* lamp = f.Get<QWidget>("spDTR");
      const QImage window = f.window->screen()->grabWindow(f.window->winId()).toImage();
      return window.pixelColor(lamp->mapTo(f.window.get(), lamp->rect().center()));
    };
    QCOMPARE(on_screen(), QColor(255, 0, 0));
    f.Pick("Combo1", 2);  // a port that is not there
    QCOMPARE(on_screen(), QColor(0, 0, 0));
    // Going back to the first entry opens its port again, so the lamp must be repainted in both
    // directions.
    f.Pick("Combo1", 0);
    QCOMPARE(on_screen(), QColor(255, 0, 0));
  }

  // ledcfg --port COM2: start-up opens that entry, and the list shows it.
  void StartUpOpensTheEntryItIsGiven() {
    PanelFixture f;
    f.Start(true, 2);
    QCOMPARE(f.Shows("Combo1"), U("COM2"));
    // Start() takes the port number, counted from 1, while the list index counts from 0: port 2 is
    // index 1.
    QCOMPARE(f.List("Combo1")->currentIndex(), 1);
    QVERIFY(f.link.IsOpen());
    QCOMPARE(f.window->ReadPanelSettings().port_number, 2);
    f.Click("Command8");
    // 52 is the letter R, and 32 33 are the ASCII digits of channel 23, which Combo12 shows at
    // start-up.
    QCOMPARE(f.line2.Read(6), QByteArray::fromHex("BFC35232331A"));
    QVERIFY(f.NothingMoreOnLine1());
  }

  void ChoosingAPortInTheListOpensIt() {
    PanelFixture f(false);
    f.Start();
    // Starting without port one has already recorded an error box. It is dropped here so that the
    // last check sees only the error from choosing the third entry.
    f.dialogs.shown.clear();
    f.Pick("Combo1", 1);
    QVERIFY(f.link.IsOpen());
    QCOMPARE(f.Lamp(), QColor(255, 0, 0));
    f.Click("Command8");
    QCOMPARE(f.line2.Read(6), QByteArray::fromHex("BFC35232331A"));

    f.Pick("Combo1", 2);
    // The second entry's port was open until now: a choice that fails leaves the link closed and
    // does not fall back to the port before it.
    QVERIFY(!f.link.IsOpen());
    QCOMPARE(f.Lamp(), QColor(0, 0, 0));
    QCOMPARE(f.dialogs.Errors(), QStringList{U("串口被占用或此串口不存在！请更改串口！")});
  }

  void ExitReleasesThePort_data() {
    QTest::addColumn<bool>("by_button");
    QTest::newRow("exit button") << true;
    QTest::newRow("close box") << false;
  }
  void ExitReleasesThePort() {
    QFETCH(bool, by_button);
    PanelFixture f;
    f.Start();
    QSerialPort other;
    other.setPortName(f.line1.device());
    // The refusal shows that the window really holds the device. Without it, the successful open
    // at the end would prove nothing.
    QVERIFY(!other.open(QIODevice::ReadWrite));
    if (by_button) {
      f.Click("Command3");
    } else {
      f.window->close();
    }
    QVERIFY(!f.window->isVisible());
    QVERIFY(!f.link.IsOpen());
    // A second port object opening the same device shows the release from outside, beyond what the
    // link says of itself. The fixture is still alive here, so the port was given up by the exit
    // and not by a destructor.
    QVERIFY(other.open(QIODevice::ReadWrite));
  }
};

// QTEST_MAIN creates the application object before the tests run, which the widgets in the fixture
// need.
QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
