// SPDX-License-Identifier: MIT
// The drop-down lists: only picking an item is a selection. Typing into a
// list's edit line and leaving it, with any text, equal to an item or not,
// runs nothing and is the field's value; picking an item, the one shown
// included, runs its event. A list shows its text from its start.
#include <QFontDatabase>
#include <QSignalSpy>
#include <QStyleFactory>

#include "panel_fixture.h"

using namespace ledcfg;
using namespace ledcfg::testing;

Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Types into the list and leaves its edit line with `key`.
void TypeAndLeave(PanelFixture& f, const char* list, const QString& text, Qt::Key key) {
  QLineEdit* edit = f.List(list)->lineEdit();
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  edit->setFocus();
  QTRY_VERIFY(edit->hasFocus());
  f.Type(list, text);
  QTest::keyClick(edit, key);
  if (key == Qt::Key_Tab) QTRY_VERIFY(!edit->hasFocus());
}

void LeaveRows() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<Qt::Key>("key");
}

}  // namespace

class TestListFields : public QObject {
  Q_OBJECT

 private slots:
  // The window's texts are Chinese: without a font that has them, what is
  // measured here is a row of boxes.
  void initTestCase() {
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QVERIFY2(!chinese.isEmpty(),
             "needs a Chinese font (fonts-wqy-microhei or fonts-arphic-uming), as "
             "scripts/bootstrap.sh installs");
  }

  void TypingAPortOpensNothing_data() {
    LeaveRows();
    QTest::newRow("another port, Tab") << "COM3" << Qt::Key_Tab;
    QTest::newRow("another port, Enter") << "COM2" << Qt::Key_Return;
    QTest::newRow("the open port, Tab") << "COM1" << Qt::Key_Tab;
    QTest::newRow("the open port, Enter") << "COM1" << Qt::Key_Return;
    QTest::newRow("no such entry") << "COM9" << Qt::Key_Tab;
  }
  void TypingAPortOpensNothing() {
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    PanelFixture f;
    f.Start();
    QSignalSpy lamp(&f.link, &SerialLink::LampChanged);
    TypeAndLeave(f, "Combo1", text, key);
    QCOMPARE(lamp.count(), 0);
    QVERIFY(f.link.IsOpen());
    QVERIFY(f.dialogs.shown.empty());
    // Once the edit has ended, the list shows the port in use, not one that
    // is not open.
    QCOMPARE(f.Shows("Combo1"), QString("COM1"));
    // The port opened at start-up still takes the commands.
    f.Click("Command5");
    QCOMPARE(f.line1.Read(7), QByteArray::fromHex("BFC34332331A58"));
  }

  // A window closed while a port is being typed: the edit ends as the
  // window's children go, and nothing of the window may answer it then.
  void TheWindowGoesWhileAPortIsTyped() {
    PanelFixture f;
    f.Start();
    QLineEdit* edit = f.List("Combo1")->lineEdit();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    f.Type("Combo1", QStringLiteral("COM3"));
    QSignalSpy ended(edit, &QLineEdit::editingFinished);
    QSignalSpy changed(edit, &QLineEdit::textChanged);
    QSignalSpy gone(edit, &QObject::destroyed);
    f.window.reset();
    QCOMPARE(gone.count(), 1);
    QCOMPARE(ended.count(), 1);
    // Answered, the list's half-gone edit would be set back to "COM1".
    QCOMPARE(changed.count(), 0);
  }

  // The effect list's drop-down shows every effect whole, though the list
  // itself is as narrow as the window's layout has it. Windows' own style, unlike
  // Fusion, makes a drop-down as wide as its list.
  void TheDropDownIsAsWideAsItsLongestItem() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(1)");
    QComboBox* effects = f.List("Combo7");
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    QVERIFY(windows);
    effects->setStyle(windows.get());
    effects->showPopup();
    QTRY_VERIFY(effects->view()->isVisible());
    int widest = 0;
    for (int i = 0; i < effects->count(); ++i) {
      widest = qMax(widest, effects->view()->fontMetrics().horizontalAdvance(effects->itemText(i)));
    }
    QVERIFY(widest > effects->width() - 20);
    QVERIFY2(effects->view()->viewport()->width() >= widest,
             qPrintable(
                 QStringLiteral("%1 < %2").arg(effects->view()->viewport()->width()).arg(widest)));
    effects->hidePopup();
    effects->setStyle(nullptr);
  }

  void TypingAnEffectRunsNoRule_data() {
    LeaveRows();
    QTest::addColumn<char>("code");  // the effect's code in the '@' frame
    QTest::newRow("Tab") << U("左移") << Qt::Key_Tab << '3';
    QTest::newRow("Enter") << U("左移") << Qt::Key_Return << '3';
    QTest::newRow("an item of the list") << U("上移闪烁") << Qt::Key_Tab << '2';
  }
  void TypingAnEffectRunsNoRule() {
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    QFETCH(char, code);
    PanelFixture f;
    f.Start();
    f.Click("Option3(1)");
    QLabel* speed_label = f.Get<QLabel>("Label9");
    // A caption of the test's own shows whether the rule ran at all.
    speed_label->setText(QStringLiteral("unchanged"));
    TypeAndLeave(f, "Combo7", text, key);
    QCOMPARE(speed_label->text(), QStringLiteral("unchanged"));
    QCOMPARE(f.List("Combo7")->currentIndex(), 0);
    QCOMPARE(f.Shows("Combo7"), text);
    // What was typed is what the extended settings send.
    f.Click("Command4");
    const QByteArray frame = f.line1.Read(16);
    QCOMPARE(frame.size(), 16);
    QCOMPARE(frame[8], code);
  }

  void PickingTheShownItemRunsItsEvent() {
    PanelFixture f;
    f.Start();
    QSignalSpy lamp(&f.link, &SerialLink::LampChanged);
    f.Pick("Combo1", 0);
    QCOMPARE(lamp.count(), 1);  // closed and opened again
    QVERIFY(f.link.IsOpen());

    f.Click("Option3(1)");
    QLabel* speed_label = f.Get<QLabel>("Label9");
    speed_label->setText(QStringLiteral("unchanged"));
    f.Pick("Combo7", 0);
    QCOMPARE(speed_label->text(), U("移动速度"));
  }

  // "1" is the start of "10" to "16" too: the list completes nothing.
  void TypingIsNotCompleted() {
    PanelFixture f;
    f.Start();
    TypeAndLeave(f, "Combo4", "1", Qt::Key_Tab);
    QCOMPARE(f.Shows("Combo4"), QStringLiteral("1"));
    f.Click("Command1");
    // Characters per row 1 goes out as the value field 00 01.
    QCOMPARE(f.line1.Read(14).toHex(), QByteArray("bfc3410001000100010001431a18"));
  }

  void TextsAreShownFromTheirStart() {
    PanelFixture f;
    f.Start();
    QLineEdit* effect = f.List("Combo7")->lineEdit();
    f.Click("Option3(1)");  // a rule sets "上移百叶窗", wider than the list
    QCOMPARE(effect->text(), U("上移百叶窗"));
    QVERIFY(effect->fontMetrics().horizontalAdvance(effect->text()) > effect->width());
    QCOMPARE(effect->cursorPosition(), 0);
    f.Pick("Combo7", 1);  // a selection
    QCOMPARE(effect->text(), U("下移百叶窗"));
    QCOMPARE(effect->cursorPosition(), 0);
    for (const char* list : {"Combo1", "Combo2", "Combo4", "Combo9", "Combo11", "Combo12"}) {
      QVERIFY2(f.List(list)->lineEdit()->cursorPosition() == 0, list);
    }
  }
};

QTEST_MAIN(TestListFields)
#include "tst_list_fields.moc"
