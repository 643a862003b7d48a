// SPDX-License-Identifier: MIT
// What the panel offers for each device kind and dot-matrix size.
#include "panel_fixture.h"

using namespace ledcfg;
using namespace ledcfg::testing;

namespace {

// Drives a freshly started window through the device kinds (Option3) and matrix sizes (Option2)
// and compares what the widgets then offer. Items reads a combo box's whole list and Numbers
// builds the expected run, so a wrong entry or order fails as well as a wrong count. The tests
// share no state: each makes its own PanelFixture and calls Start before it touches a widget.
// Start leaves Option3(0) and Option2(2) checked, so tests of those two first select another
// option to make the return a real change.
QStringList Items(QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Both ends are included: Numbers(2, 20) gives 19 entries, and a lo above hi gives an empty list.
QStringList Numbers(int lo, int hi) {
  QStringList texts;
  for (int n = lo; n <= hi; ++n) texts << QString::number(n);
  return texts;
}

}  // namespace

class TestModeRules : public QObject {
  Q_OBJECT

 private slots:
  void WindowScreenAfterStartUp() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(1)");
    // Coming back from Option3(1) leaves the size at 16, not at the 32 of start-up, and Combo3 is
    // open for a choice.
    f.Click("Option3(0)");
    QCOMPARE(Items(f.List("Combo3")), Numbers(1, 2));
    QCOMPARE(f.Shows("Combo3"), U("1"));
    QVERIFY(f.Enabled("Combo3"));
    QCOMPARE(Items(f.List("Combo7")), QStringList{U("左移")});
    QVERIFY(!f.Enabled("Combo7"));
    QCOMPARE(f.Get<QLabel>("Label9")->text(), U("左移速度"));
    QVERIFY(f.Get<QRadioButton>("Option2(0)")->isChecked());
    QVERIFY(f.Enabled("Option2(0)") && f.Enabled("Option2(1)") && f.Enabled("Option2(2)"));
    QVERIFY(!f.Enabled("Combo11"));
    QVERIFY(f.Visible("RichTextBox3") && f.Enabled("Command2"));
    QVERIFY(!f.Visible("Comb_vol"));
    QCOMPARE(f.Caption("Command5"), U("无线控制卡"));
  }

  void CombinedScreenWhileAt24() {
    PanelFixture f;
    f.Start();
    // 24 is the one size that enables Combo11, so finding it disabled after the next click shows
    // that Option3(1) switched it off.
    f.Click("Option2(1)");
    QVERIFY(f.Enabled("Combo11"));
    f.Click("Option3(1)");
    // The size is forced to 16 and then locked: the three size options are disabled as well as
    // reset.
    QVERIFY(f.Get<QRadioButton>("Option2(0)")->isChecked());
    for (const char* option : {"Option2(0)", "Option2(1)", "Option2(2)"}) {
      QVERIFY(!f.Enabled(option));
    }
    QVERIFY(!f.Enabled("Combo11"));
    QCOMPARE(Items(f.List("Combo3")), Numbers(1, 12));
    QVERIFY(f.Enabled("Combo3"));
    QCOMPARE(Items(f.List("Combo4")), Numbers(2, 20));
    QCOMPARE(f.Shows("Combo4"), U("2"));
    QVERIFY(!f.Visible("RichTextBox3"));
    QVERIFY(!f.Enabled("Command2"));
    QCOMPARE(Items(f.List("Combo7")),
             (QStringList{U("上移百叶窗"), U("下移百叶窗"), U("上移闪烁"), U("下移闪烁")}));
    QCOMPARE(f.Shows("Combo7"), U("上移百叶窗"));
    QVERIFY(f.Enabled("Combo7"));
    QCOMPARE(f.Get<QLabel>("Label9")->text(), U("移动速度"));
    QCOMPARE(f.Caption("Command5"), U("无线控制卡"));
  }

  void WindowScreenAfterCombinedKeepsTheCharactersChoice() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(1)");
    // 18 is beyond the 16 at which the start-up list ends, so it can be kept only if the longer
    // list stays in place.
    f.Pick("Combo4", U("18"));
    f.Click("Option3(0)");
    QCOMPARE(Items(f.List("Combo4")), Numbers(2, 20));
    QCOMPARE(f.Shows("Combo4"), U("18"));
    QCOMPARE(Items(f.List("Combo3")), Numbers(1, 2));
    QVERIFY(f.Visible("RichTextBox3"));
  }

  void SpeakerHidesTheScreenSettingsAndRefillsTheVolume() {
    PanelFixture f;
    f.Start();
    f.Pick("Combo3", 0);
    f.Click("Option3(2)");
    // The widget name is passed as the failure message, since the loop would otherwise not tell
    // which one was wrong.
    for (const char* hidden : {"Frame2", "Frame3", "Frame6", "Combo3", "Combo4", "Combo5", "Combo6",
                               "Label3", "Label4", "Label5", "Label8(0)"}) {
      QVERIFY2(!f.Visible(hidden), hidden);
    }
    for (const char* shown : {"Lab_Vol", "Comb_vol", "Cmd_vol", "Command1", "Combo8", "Command8",
                              "Command9", "Frame4", "Frame7"}) {
      QVERIFY2(f.Visible(shown), shown);
    }
    QCOMPARE(Items(f.List("Comb_vol")), Numbers(1, 16));
    QCOMPARE(f.Shows("Comb_vol"), U("11"));
    QCOMPARE(f.Caption("Command5"), U("无线喇叭"));
    // The speaker leaves the size at 32; it is the return to Option3(0) that changes it to 16.
    QVERIFY(f.Get<QRadioButton>("Option2(2)")->isChecked());
    QCOMPARE(f.Shows("Combo7"), U("左移"));

    // Index 3 is "4" in the list 1 to 16. Leaving the speaker and coming back must refill the list
    // and put "11" back in its place.
    f.Pick("Comb_vol", 3);
    f.Click("Option3(0)");
    f.Click("Option3(2)");
    QCOMPARE(f.Shows("Comb_vol"), U("11"));
  }

  void WindowScreenAfterSpeakerAt32GoesTo16() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(2)");
    f.Click("Option3(0)");
    QVERIFY(f.Get<QRadioButton>("Option2(0)")->isChecked());
    QCOMPARE(Items(f.List("Combo4")), Numbers(2, 20));
    QVERIFY(f.Enabled("Combo3"));
    for (const char* shown : {"Frame2", "Frame3", "Frame6", "Combo3", "Label8(0)"}) {
      QVERIFY2(f.Visible(shown), shown);
    }
    QVERIFY(!f.Visible("Comb_vol"));
  }

  void MatrixSizes_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("rows_enabled");
    QTest::addColumn<bool>("alignment_enabled");
    QTest::addColumn<int>("chars_last");
    // Only 16 enables the row count, only 24 enables the alignment, and 16 alone lets the
    // characters run to 20.
    QTest::newRow("16") << "Option2(0)" << true << false << 20;
    QTest::newRow("24") << "Option2(1)" << false << true << 16;
    QTest::newRow("32") << "Option2(2)" << false << false << 16;
  }
  void MatrixSizes() {
    QFETCH(QString, option);
    QFETCH(bool, rows_enabled);
    QFETCH(bool, alignment_enabled);
    QFETCH(int, chars_last);
    PanelFixture f;
    f.Start();
    // Leave 32 first so that every size is a change.
    f.Click("Option2(0)");
    // Index 1 is "2" in Combo3 and index 5 is "7" in Combo4. Neither is the value expected at the
    // end, so the size change has to reset both.
    f.Pick("Combo3", 1);
    f.Pick("Combo4", 5);
    // Option2(0) is already checked here, so the row for 16 goes by way of 24 to make its last
    // click a change.
    if (option != "Option2(0)")
      f.Click(option.toLatin1().constData());
    else {
      f.Click("Option2(1)");
      f.Click("Option2(0)");
    }
    QCOMPARE(f.Enabled("Combo3"), rows_enabled);
    QCOMPARE(f.Enabled("Combo11"), alignment_enabled);
    QCOMPARE(Items(f.List("Combo4")), Numbers(2, chars_last));
    QCOMPARE(f.Shows("Combo4"), U("2"));
    QCOMPARE(f.Shows("Combo3"), U("1"));
    QVERIFY(f.Visible("RichTextBox3") && f.Enabled("Command2"));
  }

  void SixteenAfter24EnablesRowsWithoutChangingThem() {
    PanelFixture f;
    f.Start();
    f.Click("Option2(1)");
    QCOMPARE(f.Shows("Combo3"), U("1"));
    QVERIFY(!f.Enabled("Combo3"));
    f.Click("Option2(0)");
    QVERIFY(f.Enabled("Combo3"));
    QCOMPARE(f.Shows("Combo3"), U("1"));
  }

  void SpeedLabelFollowsSelectionsNotTyping() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(1)");
    f.Pick("Combo7", U("下移闪烁"));
    QCOMPARE(f.Shows("Combo7"), U("下移闪烁"));
    QCOMPARE(f.Get<QLabel>("Label9")->text(), U("移动速度"));
    f.Type("Combo7", U("左移"));
    // Return ends the edit, so the label is checked after the typed text has been entered and not
    // halfway through it.
    QTest::keyClick(f.List("Combo7")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.Shows("Combo7"), U("左移"));
    QCOMPARE(f.Get<QLabel>("Label9")->text(), U("移动速度"));
  }

  void ReselectingTheSelectedOptionByProgramRunsNothing() {
    PanelFixture f;
    f.Start();
    f.Pick("Combo4", 4);
    // Both options are already checked, and a radio button emits toggled only when its state
    // changes. Had the rules run, Combo4 would be back at "2" instead of the picked index 4, "6",
    // and Combo7 would have lost its second entry.
    f.Get<QRadioButton>("Option2(2)")->setChecked(true);
    f.Get<QRadioButton>("Option3(0)")->setChecked(true);
    QCOMPARE(f.Shows("Combo4"), U("6"));
    QCOMPARE(Items(f.List("Combo7")), (QStringList{U("左移"), U("上移")}));
  }

  void TypedTextIsTheValueAsTyped() {
    PanelFixture f;
    f.Start();
    // 300 lies outside the list's 0 to 255. It reaches the settings unclamped, and the count of
    // 256 shows that it was not added to the list.
    f.Type("Combo2", U("300"));
    QCOMPARE(f.Shows("Combo2"), U("300"));
    QCOMPARE(f.window->ReadPanelSettings().fields[Field::kTargetAddress], U("300"));
    QCOMPARE(f.List("Combo2")->count(), 256);
  }
};

QTEST_MAIN(TestModeRules)
#include "tst_mode_rules.moc"
