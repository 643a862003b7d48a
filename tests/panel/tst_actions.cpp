// SPDX-License-Identifier: MIT
// Every button's frame as it arrives at the far end of the line, the
// broadcast questions, the captions, and what is refused with nothing sent.
#include <QSignalSpy>
#include <functional>

#include "panel_fixture.h"
#include "protocol/master_reply.h"
#include "support/command_frames.h"

using namespace ledcfg;
using namespace ledcfg::testing;

using Setup = std::function<void(PanelFixture&)>;
// Drives the real window by mouse and keyboard and compares the bytes that reach the far end of a
// pseudo-terminal, along with the boxes, captions, lamp and reply timer. A table row can carry a
// Setup function, which the test calls once the window is up and before it clicks the button;
// these two declarations let functions and commands travel as column values. Every case builds its
// own PanelFixture, so fields, queued answers and port state do not pass to the next. While the
// port is open, silence is proved by sending known bytes afterwards and finding nothing in front
// of them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(ledcfg::Command)

namespace {

// Compared word for word wherever an action is tried with the port closed, so a change of this
// message in the panel must be made here too.
const QString kNotOpen = QString::fromUtf8("串口未打开！请先选择可用的串口！");

}  // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row;
// both must stay private slots to be found.
class TestActions : public QObject {
  Q_OBJECT

 private slots:
  // The first two bytes carry the target address: 80 plus its low six bits, then C0 plus the rest.
  // So 200 = 3 * 64 + 8 gives 88 C3, and 255 gives BF C3. The command letter and its data follow,
  // then the end mark 1A. C, L, A, W and E frames add one check byte, the XOR from the letter
  // through 1A: for channel 23, 43 ^ 32 ^ 33 ^ 1A = 58.
  void Frames_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("frame");
    // fromHex skips characters that are not hex digits, so the longer rows may group their bytes
    // with spaces.
    auto row = [](const char* name, Setup setup, const char* button, const char* hex) {
      QTest::newRow(name) << setup << QString(button) << QByteArray::fromHex(hex);
    };
    // For rows that send what the window holds after start-up: address 255 and channel 23, among
    // others.
    auto none = [](PanelFixture&) {};
    row(
        "C 23 to 1", [](PanelFixture& f) { f.Type("Combo2", "1"); }, "Command5", "81C04332331A58");
    row(
        "C 31 to 200",
        [](PanelFixture& f) {
          f.Pick("Combo2", 200);
          f.Pick("Combo12", 31);
        },
        "Command5", "88C34333311A5B");
    // The full-width digit is accepted as a number and leaves as plain ASCII, padded to two
    // digits: 30 39.
    row(
        "C typed full-width 9 to 21",
        [](PanelFixture& f) {
          f.Type("Combo2", "21");
          f.Type("Combo12", U("９"));
        },
        "Command5", "95C04330391A50");
    // Volume belongs to the speaker kind, so Option3(2) is clicked first. The list begins at 1, so
    // index 15 is volume 16, sent as 31 36.
    row(
        "L 16 to 255",
        [](PanelFixture& f) {
          f.Click("Option3(2)");
          f.Pick("Comb_vol", 15);
        },
        "Cmd_vol", "BFC34C31361A51");
    row(
        "L 11 to 64 as the speaker list starts",
        [](PanelFixture& f) {
          f.Click("Option3(2)");
          f.Type("Combo2", "64");
        },
        "Cmd_vol", "80C14C31311A56");
    row("A start-up values", none, "Command1", "BFC3410001000100020001431A1B");
    // New address, rows and characters per row follow the letter in that order. 200 is C8 and
    // arrives as two bytes, 0C 08; 2 arrives as 00 02, but 16 as the single byte 10. Data lengths
    // therefore differ between the A rows.
    row(
        "A to 100 at 16 dots",
        [](PanelFixture& f) {
          f.Type("Combo2", "100");
          f.Pick("Combo8", U("200"));
          f.Click("Option2(0)");
          f.Pick("Combo3", U("2"));
          f.Pick("Combo4", U("16"));
          f.Pick("Combo6", U("正向"));
        },
        "Command1", "A4C1410C0800021011411A1D");
    row(
        "A to 5 at 16 dots",
        [](PanelFixture& f) {
          f.Type("Combo2", "5");
          f.Type("Combo8", "6");
          f.Click("Option2(0)");
          f.Pick("Combo4", U("16"));
        },
        "Command1", "85C04100060001100001411A0C");
    // Choosing the speaker kind does not drop the screen fields from the frame: rows, characters
    // and the rest go out with their start-up values. Only the byte before the end mark differs
    // from the start-up frame, 42 for 43, because of Option2(1).
    row(
        "A sends hidden values for a speaker",
        [](PanelFixture& f) {
          f.Click("Option2(1)");
          f.Click("Option3(2)");
        },
        "Command1", "BFC3410001000100020001421A1A");
    // Four settings follow, each as 10, a letter from 41 to 44 and one ASCII digit. There is no
    // check byte after 1A.
    row("@ start-up values", none, "Command4", "BFC3401041311042331043351044301A");
    // The combined kind changes the second setting from 33 to 30 without its list being touched.
    row(
        "@ to 5 for a combined screen",
        [](PanelFixture& f) {
          f.Type("Combo2", "5");
          f.Click("Option3(1)");
        },
        "Command4", "85C0401041311042301043351044301A");
    // Address 0 reaches all cards, yet this command asks nothing: Frames also checks that no box
    // was shown.
    row(
        "@ to 0 without a question",
        [](PanelFixture& f) {
          f.Type("Combo2", "0");
          f.Click("Option3(1)");
          f.Pick("Combo9", U("中"));
          f.Pick("Combo7", U("下移闪烁"));
          f.Pick("Combo10", U("9"));
          f.Click("Option3(0)");
          f.Click("Option2(1)");
          f.Pick("Combo11", U("上对齐"));
        },
        "Command4", "80C0401041321042331043391044311A");
    // The code is the item's, not looked up by the word it shows: a word
    // shown otherwise (another language, a new name) sends the same frame.
    row(
        "@ the code of the item picked",
        [](PanelFixture& f) {
          auto* speeds = f.Get<QComboBox>("Combo9");
          speeds->setItemText(2, QStringLiteral("medium"));
          f.Pick("Combo9", 2);
        },
        "Command4", "BFC3401041321042331043351044301A");
    // Typed, the word is the field's text: a word of the list takes its code,
    // any other text the field's other code.
    row(
        "@ a speed typed", [](PanelFixture& f) { f.Type("Combo9", U("慢")); }, "Command4",
        "BFC3401041331042331043351044301A");
    // The digits 01 stay ASCII, while each GBK byte of a Chinese character is split into two bytes
    // of four bits: D0 becomes 0D 00. One such character thus takes four bytes on the line.
    row("W start-up text", none, "Command2",
        "BFC357 3031 0D000D00 0D050F0E 0B070F0E 0C0E0F01 0D060D00 0D000C04 1A47");
    row("S start-up text", none, "Command6", "BFC353 0B0B0B06 0D030A0D 0B090E02 0C010D09 1A");
    row(
        "D example text", [](PanelFixture& f) { f.TypeText("RichTextBox2", ".001C04S1"); },
        "Command7", "BFC3442E30303143303453311A");
    // A line break in the box goes out as 0D 0A.
    row(
        "D two lines", [](PanelFixture& f) { f.TypeText("RichTextBox2", "a\nb"); }, "Command7",
        "BFC34461 0D0A 621A");
    // Empty text is not refused. The frame is then just the letter, the end mark and the check
    // byte, 57 ^ 1A = 4D, and address 0 brings no question here either.
    row(
        "W empty to 0",
        [](PanelFixture& f) {
          f.Type("Combo2", "0");
          f.TypeText("RichTextBox3", "");
        },
        "Command2", "80C0571A4D");
    row("R 23", none, "Command8", "BFC35232331A");
    row(
        "E 5", [](PanelFixture& f) { f.Pick("Combo12", 5); }, "Command9", "BFC34530351A5A");
  }
  // Setup needs the controls, so it runs after Start.
  void Frames() {
    QFETCH(Setup, setup);
    QFETCH(QString, button);
    QFETCH(QByteArray, frame);
    PanelFixture f;
    f.Start();
    setup(f);
    f.Click(button.toLatin1().constData());
    QCOMPARE(f.line1.Read(frame.size()).toHex(' '), frame.toHex(' '));
    // Reading exactly the expected length would miss surplus bytes, so this looks for anything
    // that follows the frame.
    QVERIFY(f.NothingMoreOnLine1());
    QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
  }

  void BroadcastQuestions_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("C") << Setup([](PanelFixture& f) { f.Pick("Combo12", 5); }) << "Command5"
                       << U("确定将所有的控制卡修改成新的信道吗？") << U("信道修改")
                       << QByteArray::fromHex("80C04330351A5C");
    QTest::newRow("L") << Setup([](PanelFixture& f) { f.Click("Option3(2)"); }) << "Cmd_vol"
                       << U("确定将所有的喇叭修改成相同音量吗？") << U("音量修改")
                       << QByteArray::fromHex("80C04C31311A56");
    // The hex stops at the end mark; the check byte that an A frame carries after it is left out,
    // and the test reads one byte more for this button.
    QTest::newRow("A") << Setup([](PanelFixture& f) {
      f.Type("Combo8", "26");
      f.Click("Option2(1)");
      f.Pick("Combo4", U("8"));
      f.Pick("Combo5", U("反向"));
      f.Pick("Combo6", U("正向"));
    }) << "Command1" << U("确定将该串口目前连接的所有控制卡修改成相同屏号吗？")
                       << U("屏号修改") << QByteArray::fromHex("80C0411A0001000810421A");
  }
  // Both spellings of zero must count as the broadcast address, so the question may not depend on
  // the typed text being "0". Each spelling gets a fresh window.
  void BroadcastQuestions() {
    QFETCH(Setup, setup);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QByteArray, frame);
    for (const char* target : {"0", "00"}) {
      PanelFixture f;
      f.Start();
      setup(f);
      f.Type("Combo2", target);
      const QByteArray name = button.toLatin1();

      // Cancel: nothing written, but the receive buffer was cleared all the same.
      f.line1.Write("stale");
      // The bytes cross the pseudo-terminal in their own time. Clicking before all five have
      // arrived would let some come in after the clearing and spoil the check below.
      QTRY_COMPARE(f.link.BytesWaiting(), 5);
      f.dialogs.answers = {false};
      f.Click(name.constData());
      QCOMPARE(f.dialogs.shown.size(), std::size_t(1));
      QCOMPARE(f.dialogs.shown[0].kind, Shown::kConfirm);
      QCOMPARE(f.dialogs.shown[0].text, text);
      QCOMPARE(f.dialogs.shown[0].title, title);
      QVERIFY(f.NothingMoreOnLine1());
      QCOMPARE(f.link.BytesWaiting(), 0);

      // The same click asks again: the earlier cancel is not remembered, and neither would an OK
      // be taken for granted.
      f.dialogs.answers = {true};
      f.Click(name.constData());
      QCOMPARE(f.dialogs.shown.size(), std::size_t(2));
      const QByteArray received = f.line1.Read(frame.size() + (button == "Command1"));
      QVERIFY2(received.startsWith(frame), received.toHex(' ').constData());
    }
  }

  // The caption repeats the address as typed, 007, and counts GBK bytes, not characters or bytes
  // on the line: two digits and six Chinese characters give 2 + 6 * 2 = 14.
  void TextCommandsReportAddressAndCount_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("W") << "Command2"
                       << "RichTextBox3" << U("01行政服务中心") << U("控制卡007窗口名称(14)");
    QTest::newRow("S") << "Command6"
                       << "RichTextBox1" << U("欢迎光临") << U("控制卡007初始信息(8)");
    QTest::newRow("D") << "Command7"
                       << "RichTextBox2" << U("AB") << U("发送地址007显示信息(2)");
    QTest::newRow("W empty") << "Command2"
                             << "RichTextBox3" << QString() << U("控制卡007窗口名称(0)");
  }
  void TextCommandsReportAddressAndCount() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    PanelFixture f;
    f.Start();
    f.Type("Combo2", "007");
    f.TypeText(box.toLatin1().constData(), text);
    const QByteArray name = button.toLatin1();
    f.Click(name.constData());
    QCOMPARE(f.Caption(name.constData()), caption);
    // This also empties the line, so the second read below holds the second frame alone.
    const QByteArray first = f.SentOn(f.line1);
    // Address 7 is 87 C0: the leading zeros live on in the caption but not in the frame.
    QVERIFY(first.startsWith(QByteArray::fromHex("87C0")));
    // The same text and address again give the same frame and caption.
    f.Click(name.constData());
    QCOMPARE(f.SentOn(f.line1), first);
    QCOMPARE(f.Caption(name.constData()), caption);
    // A change of device kind does not restore the first caption.
    f.Click("Option3(1)");
    QCOMPARE(f.Caption(name.constData()), caption);
  }

  // Every command of the table has a button that sends it, unless the
  // table marks it as the command line's alone: a row added without its
  // button, or a button left unwired, is seen here.
  void EveryCommandHasItsButton() {
    for (const CommandSpec& entry : Commands()) {
      if (entry.command_line_only) continue;
      PanelFixture f;
      f.Start();
      // The volume button needs the speaker kind chosen first.
      if (entry.command == Command::kVolume) f.Click("Option3(2)");
      QPushButton* button = f.window->findChild<Actions*>()->ButtonOf(entry.command);
      QVERIFY2(button, entry.word);
      // With no answer queued, RecordingDialogs cancels a question, and a command that asked would
      // send nothing.
      f.dialogs.answers = {true};
      QTest::mouseClick(button, Qt::LeftButton);
      // The letter is the third byte, after the two address bytes.
      QCOMPARE(f.line1.Read(3).mid(2, 1), QByteArray(1, entry.letter));
    }
  }

  void RefusedFieldsSendNothing_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // The function keeps only the pointer, so the text must outlive the rows, as string literals
    // do.
    auto target = [](const char* text) {
      return Setup([text](PanelFixture& f) { f.Type("Combo2", U(text)); });
    };
    const QString address = U("当前屏号必须是0到255之间的整数！");
    QTest::newRow("C address abc") << target("abc") << "Command5" << address;
    QTest::newRow("C address 300") << target("300") << "Command5" << address;
    QTest::newRow("C address empty") << target("") << "Command5" << address;
    QTest::newRow("A address -1") << target("-1") << "Command1" << address;
    QTest::newRow("@ address 1.5") << target("1.5") << "Command4" << address;
    QTest::newRow("W address abc") << target("abc") << "Command2" << address;
    QTest::newRow("S address 256") << target("256") << "Command6" << address;
    QTest::newRow("D address x") << target("x") << "Command7" << address;
    QTest::newRow("C channel 123") << Setup([](PanelFixture& f) { f.Type("Combo12", "123"); })
                                   << "Command5" << U("信道必须是0到99之间的整数！");
    QTest::newRow("R channel abc") << Setup([](PanelFixture& f) { f.Type("Combo12", "abc"); })
                                   << "Command8" << U("信道必须是0到99之间的整数！");
    QTest::newRow("E channel empty") << Setup([](PanelFixture& f) { f.Type("Combo12", ""); })
                                     << "Command9" << U("信道必须是0到99之间的整数！");
    QTest::newRow("L volume 100") << Setup([](PanelFixture& f) {
      f.Click("Option3(2)");
      f.Type("Comb_vol", "100");
    }) << "Cmd_vol" << U("喇叭音量必须是0到99之间的整数！");
    // 0 would give the card the broadcast address: no card could be told
    // apart from the others any more.
    QTest::newRow("A new address 0") << Setup([](PanelFixture& f) { f.Type("Combo8", "0"); })
                                     << "Command1" << U("修改屏号必须是1到255之间的整数！");
    QTest::newRow("A new address 300") << Setup([](PanelFixture& f) { f.Type("Combo8", "300"); })
                                       << "Command1" << U("修改屏号必须是1到255之间的整数！");
    QTest::newRow("A chars x") << Setup([](PanelFixture& f) { f.Type("Combo4", "x"); })
                               << "Command1" << U("每行汉字数必须是0到255之间的整数！");
    QTest::newRow("A rows 999") << Setup([](PanelFixture& f) {
      f.Click("Option2(0)");
      f.Type("Combo3", "999");
    }) << "Command1" << U("行数必须是0到255之间的整数！");
    QTest::newRow("@ blink 12") << Setup([](PanelFixture& f) { f.Type("Combo10", "12"); })
                                << "Command4" << U("闪烁次数必须是0到9之间的整数！");
    // Set in one go, since typing would take a key press for each of the 32766 characters.
    QTest::newRow("D too long") << Setup([](PanelFixture& f) {
      f.Get<QPlainTextEdit>("RichTextBox2")->setPlainText(QString(32766, 'x'));
    }) << "Command7" << U("发送内容过长！请减少文字后重新发送！");
    // 8192 characters is far below the length refused above, but at four bytes each they make
    // 32768. The limit thus has to be applied to the encoded text.
    QTest::newRow("W too long in Chinese") << Setup([](PanelFixture& f) {
      f.Get<QPlainTextEdit>("RichTextBox3")->setPlainText(QString(8192, QChar(0x4E2D)));
    }) << "Command2" << U("发送内容过长！请减少文字后重新发送！");
    // Pasted text may hold control characters; 0x1A would end the frame early.
    const QString control = U("发送内容含有控制字符！请删除后重新发送！");
    QTest::newRow("S end mark") << Setup([](PanelFixture& f) {
      // The literal is split because a hex escape takes every hex digit that follows: "\x1ab"
      // would not be 1A and then the letter b.
      f.Get<QPlainTextEdit>("RichTextBox1")
          ->setPlainText(QStringLiteral("a\x1a"
                                        "b"));
    }) << "Command6" << control;
    QTest::newRow("W bell") << Setup([](PanelFixture& f) {
      f.Get<QPlainTextEdit>("RichTextBox3")->setPlainText(QStringLiteral("\x07"));
    }) << "Command2" << control;
    QTest::newRow("D escape") << Setup([](PanelFixture& f) {
      f.Get<QPlainTextEdit>("RichTextBox2")->setPlainText(QStringLiteral("&R\x1b[0m"));
    }) << "Command7" << control;
  }
  void RefusedFieldsSendNothing() {
    QFETCH(Setup, setup);
    QFETCH(QString, button);
    QFETCH(QString, message);
    PanelFixture f;
    f.Start();
    setup(f);
    const QByteArray name = button.toLatin1();
    const QString caption = f.Caption(name.constData());
    f.line1.Write("waiting");
    // These seven bytes must still be there at the end. A refused field leaves the receive buffer
    // alone, unlike a cancelled broadcast question, which comes after the clearing.
    QTRY_COMPARE(f.link.BytesWaiting(), 7);
    f.Click(name.constData());
    QCOMPARE(f.dialogs.shown.size(), std::size_t(1));
    QCOMPARE(f.dialogs.shown[0].kind, Shown::kError);
    QCOMPARE(f.dialogs.shown[0].text, message);
    QCOMPARE(f.dialogs.shown[0].title, U("错误提示"));
    QVERIFY(f.NothingMoreOnLine1());
    QCOMPARE(f.Caption(name.constData()), caption);
    // Matters for the R and E rows, whose commands await a reply: a refused one must not start the
    // wait.
    QCOMPARE(f.timer.arm_count(), 0);
    // Nothing was reset either.
    QCOMPARE(f.link.BytesWaiting(), 7);
  }

  void NoPortOpenSendsNothing_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"Command1", "Command4", "Command2", "Command6", "Command7",
                               "Command5", "Cmd_vol", "Command8", "Command9"}) {
      QTest::newRow(button) << QString(button);
    }
  }
  void NoPortOpenSendsNothing() {
    QFETCH(QString, button);
    PanelFixture f(false);
    f.Start();
    // The speaker kind and address 0 would make C, L and A ask their question. The single error
    // box expected below shows that the closed port is noticed before any question.
    f.Click("Option3(2)");
    f.Type("Combo2", "0");
    // Drops whatever start-up reported about the missing port, so that only the click's own box is
    // counted.
    f.dialogs.shown.clear();
    // Both frames are shown by hand so that every button in the table can be clicked whatever the
    // device kind hides.
    f.Get<QWidget>("Frame2")->setVisible(true);
    f.Get<QWidget>("Frame3")->setVisible(true);
    const QByteArray name = button.toLatin1();
    const QString caption = f.Caption(name.constData());
    f.Click(name.constData());
    QCOMPARE(f.dialogs.Errors(), QStringList{kNotOpen});
    QCOMPARE(f.dialogs.shown.size(), std::size_t(1));
    QCOMPARE(f.Caption(name.constData()), caption);
    QCOMPARE(f.timer.arm_count(), 0);
    QVERIFY(f.NothingMoreOnLine1());
  }

  void PortLostWhileOpen() {
    PanelFixture f;
    f.Start();
    f.line1.CloseFarEnd();
    // The loss is noticed through the event loop, without any click, so the test has to wait for
    // it.
    QTRY_COMPARE(f.dialogs.Errors(), QStringList{U("串口已断开！请检查连接后重新选择串口！")});
    QCOMPARE(f.Lamp(), QColor(0, 0, 0));
    QVERIFY(!f.link.IsOpen());
    f.Click("Command7");
    QCOMPARE(f.dialogs.Errors().last(), kNotOpen);
    QCOMPARE(f.Caption("Command7"), U("测试显示内容更新指令"));
    // The operator picks another port and goes on.
    f.Pick("Combo1", 1);
    QCOMPARE(f.Lamp(), QColor(255, 0, 0));
    f.Click("Command7");
    // BF C3 44 is a D frame to address 255: the address field survived the change of port.
    QVERIFY(f.SentOn(f.line2).startsWith(QByteArray::fromHex("BFC344")));
  }

  void FarEndVanishesInTheMiddleOfATextFrame() {
    PanelFixture f;
    f.Start();
    // 32755 letters and two Chinese characters stay just inside the length limit, so the frame is
    // accepted and is long enough to be cut off.
    f.Get<QPlainTextEdit>("RichTextBox2")->setPlainText(QString(32765 - 10, 'x') + U("行政"));
    f.Click("Command7");
    // Reading the first 1000 bytes makes sure that sending has begun before the far end goes away.
    QVERIFY(f.line1.Read(1000).size() >= 1000);
    f.line1.CloseFarEnd();
    QTRY_COMPARE(f.dialogs.Errors(), QStringList{U("串口已断开！请检查连接后重新选择串口！")});
    QCOMPARE(f.Lamp(), QColor(0, 0, 0));
    QVERIFY(!f.link.IsOpen());
    f.Click("Command5");
    QCOMPARE(f.dialogs.Errors().last(), kNotOpen);
  }

  // Each button runs its own action and no other: the frame of its command,
  // from the fields as the window holds them, and the reply timer armed by
  // the master module's two alone. A frame clicked after it proves that
  // nothing else went out in between.
  void EachButtonRunsItsOwnActionOnly_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("kind");  // the device kind chosen first
    QTest::newRow("修改设置") << "Command1" << Command::kBasicSettings << 0;
    QTest::newRow("扩展设置") << "Command4" << Command::kExtendedSettings << 0;
    QTest::newRow("设置窗口名称") << "Command2" << Command::kWindowName << 0;
    QTest::newRow("设置初始显示内容") << "Command6" << Command::kInitialContent << 0;
    QTest::newRow("测试显示内容更新指令") << "Command7" << Command::kDisplayUpdate << 0;
    QTest::newRow("无线控制卡") << "Command5" << Command::kChannel << 0;
    QTest::newRow("音量设置") << "Cmd_vol" << Command::kVolume << 2;
    QTest::newRow("主控读取") << "Command8" << Command::kMasterRead << 0;
    QTest::newRow("主控修改") << "Command9" << Command::kMasterWrite << 0;
  }
  // The expected frame is built from the fields before the click, by the same FrameOf for every
  // command. The fixed bytes in Frames check the encoding itself; this checks which command each
  // button is tied to.
  void EachButtonRunsItsOwnActionOnly() {
    QFETCH(QString, button);
    QFETCH(Command, command);
    QFETCH(int, kind);
    PanelFixture f;
    f.Start();
    if (kind) f.Click(kind == 1 ? "Option3(1)" : "Option3(2)");
    const QByteArray expected = FrameOf(command, f.window->ReadPanelSettings().fields);
    f.Click(button.toLatin1().constData());
    QCOMPARE(f.timer.arm_count(), SpecOf(command).awaits_reply ? 1 : 0);
    QCOMPARE(f.timer.IsArmed(), SpecOf(command).awaits_reply);
    if (f.timer.IsArmed()) QCOMPARE(f.timer.interval_ms(), kReplyWaitMs);
    // Ends the wait for a reply, so the next click does not meet a command still in progress.
    f.timer.Disarm();
    f.Click("Command8");
    const QByteArray marker = QByteArray::fromHex("BFC35232331A");
    // Both frames are read as one block: a stray byte before, between or inside them would shift
    // the comparison.
    QCOMPARE(f.line1.Read(int(expected.size() + marker.size())).toHex(' '),
             (expected + marker).toHex(' '));
    QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
  }

  // The exit button closes the window and does nothing else.
  void ExitOnlyCloses() {
    PanelFixture f;
    f.Start();
    // Watches for lamp changes during the exit, as closing the port this way must not signal one.
    QSignalSpy lamp(&f.link, &SerialLink::LampChanged);
    f.Click("Command3");
    QTRY_VERIFY(!f.window->isVisible());
    QVERIFY(!f.link.IsOpen());
    QCOMPARE(f.timer.arm_count(), 0);
    QCOMPARE(f.dialogs.shown.size(), std::size_t(0));
    QCOMPARE(lamp.count(), 0);
    QCOMPARE(f.line1.Read(1, 0), QByteArray());
  }

  void PortLostWhileTheQuestionIsOpen() {
    PanelFixture f;
    f.Start();
    f.Type("Combo2", "0");
    // The adapter is pulled out before the operator answers OK.
    f.dialogs.answers = {true};
    // Runs inside Confirm, before the queued OK is returned, so the port is already closed when
    // the action goes on.
    f.dialogs.while_asking = [&f] {
      f.line1.CloseFarEnd();
      QTRY_VERIFY(!f.link.IsOpen());
    };
    f.Click("Command5");
    // The order matters: the loss is reported while the question is still open, then the action
    // checks the port again after the OK and refuses to send.
    QCOMPARE(f.dialogs.Errors(),
             (QStringList{U("串口已断开！请检查连接后重新选择串口！"), kNotOpen}));
    QCOMPARE(f.Lamp(), QColor(0, 0, 0));
  }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestActions)
#include "tst_actions.moc"
