// SPDX-License-Identifier: MIT
// The window's layout: places, sizes, captions, colours, focus order.
#include <QAccessible>
#include <QGroupBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include "panel/caption_frame.h"
#include "panel/fit_label.h"
#include "panel/fonts.h"
#include "panel/layout.h"
#include "panel_fixture.h"
#include "support/command_frames.h"

using namespace ledcfg;
using namespace ledcfg::testing;

class TestLayout : public QObject {
  Q_OBJECT

 private slots:
  // A run that is about one Chinese font (LEDCFG_TEST_CHINESE_FONT) measures
  // that font, not whatever the desktop fell back to.
  void initTestCase() {
    const QString expected = qEnvironmentVariable("LEDCFG_TEST_CHINESE_FONT");
    if (expected.isEmpty()) return;
    for (FontKind kind :
         {FontKind::kWindow, FontKind::kSong9Bold, FontKind::kHei105, FontKind::kHei12}) {
      QCOMPARE(QFontInfo(FontFor(kind)).family(), expected);
    }
  }

  void TheWindow() {
    PanelFixture f;
    Form1& window = f.Start();
    QCOMPARE(window.objectName(), QString("Form1"));
    // The window's own font, for what is made on it later.
    QCOMPARE(window.font().families().value(0), QString("SimSun"));
    QCOMPARE(window.font().pointSizeF(), 9.0);
    QCOMPARE(window.windowTitle(), U("无线主控|控制卡|音箱|设置T41.20"));
    // The designed form, below the menu bar.
    auto* form = window.findChild<QWidget*>(QStringLiteral("FormCanvas"));
    QCOMPARE(form->size(), QSize(571, 453));
    auto* menu = window.findChild<QWidget*>(QStringLiteral("MenuBar"));
    QCOMPARE(form->pos(), QPoint(0, menu->height()));
    QCOMPARE(window.size(), QSize(571, 453 + menu->height()));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
  }

  void EveryControlAtItsPlace() {
    PanelFixture f;
    f.Start();
    for (const ControlLayout& c : WindowLayout()) {
      QWidget* control = f.Get<QWidget>(c.name);
      const QWidget* expected_parent =
          c.container ? f.Get<QWidget>(LayoutOf(*c.container).name) : f.Get<QWidget>("FormCanvas");
      QCOMPARE(control->parentWidget(), expected_parent);
      if (c.kind != ControlKind::kFitLabel) {
        QCOMPARE(control->pos(), QPoint(c.left / 15, c.top / 15));
        QCOMPARE(control->size(), QSize(c.width / 15, c.height / 15));
        continue;
      }
      // A label sized to its caption begins where the design has it, or a
      // little above, where its caption would reach into the control below.
      const QRect ink = InkOf(*qobject_cast<QLabel*>(control));
      QCOMPARE(ink.x() - control->x(), ink.x() - c.left / 15);
      QVERIFY2(control->y() <= c.top / 15 && control->y() >= c.top / 15 - 8, c.name);
    }
  }

  void CaptionsFitTheirControls() {
    PanelFixture f;
    f.Start();
    for (const ControlLayout& c : WindowLayout()) {
      QWidget* control = f.Get<QWidget>(c.name);
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(text + 4 <= button->width(), c.name);
        QVERIFY2(button->fontMetrics().height() <= button->height(), c.name);
      } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
        QStyleOptionButton style;
        style.initFrom(option);
        const int indicator =
            option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &style, option) +
            option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &style, option);
        const int text = option->fontMetrics().horizontalAdvance(option->text());
        QVERIFY2(indicator + text <= option->width(), c.name);
      } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QVERIFY2(label->sizeHint().width() <= label->width(), c.name);
        // From the top: a caption taller than its text is not centred.
        QVERIFY2(label->alignment() == (Qt::AlignLeft | Qt::AlignTop), c.name);
      } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width(), c.name);
      }
    }
  }

  // Two captions on one line keep a gap in whatever font is in use (the
  // speed example beside 注4), and the notes of the test frame are drawn at
  // one size: the last is not set smaller to make way for its neighbour.
  void CaptionsOnALineKeepTheirGap() {
    PanelFixture f;
    f.Start();
    const auto labels = f.window->findChildren<QLabel*>();
    for (const QLabel* left : labels) {
      for (const QLabel* right : labels) {
        if (left == right || left->parentWidget() != right->parentWidget() ||
            left->text().isEmpty() || right->text().isEmpty()) {
          continue;
        }
        const QRect a = InkOf(*left);
        const QRect b = InkOf(*right);
        if (a.top() > b.bottom() || b.top() > a.bottom() || b.left() <= a.left()) continue;
        QVERIFY2(a.right() + 2 < b.left(),
                 qPrintable(left->objectName() + " reaches " + right->objectName()));
      }
    }
    const qreal note = f.Get<QLabel>("Label12")->font().pointSizeF();
    for (const char* name : {"Label6", "Label15", "Label16"}) {
      QCOMPARE(f.Get<QLabel>(name)->font().pointSizeF(), note);
    }
  }

  // A label sized to its caption in the font in use (another Chinese font
  // has taller lines than the design's) neither covers a neighbour nor is
  // covered by one: its glyphs lie clear of every other control of its
  // frame.
  void FitLabelsKeepClearOfTheirNeighbours() {
    PanelFixture f;
    f.Start();
    // Where a label's caption puts ink, not its line's leading; for other
    // controls, all of them.
    auto ink = [](const QWidget* control) {
      const auto* label = qobject_cast<const QLabel*>(control);
      return label ? InkOf(*label) : control->geometry();
    };
    for (const ControlLayout& c : WindowLayout()) {
      if (c.kind != ControlKind::kFitLabel) continue;
      auto* label = f.Get<QLabel>(c.name);
      if (!label->isVisible()) continue;
      const QRect caption = ink(label);
      QVERIFY2(label->geometry().contains(caption),
               qPrintable(QStringLiteral("%1: its caption %2,%3 %4x%5 leaves it at %6,%7 %8x%9")
                              .arg(c.name)
                              .arg(caption.x())
                              .arg(caption.y())
                              .arg(caption.width())
                              .arg(caption.height())
                              .arg(label->x())
                              .arg(label->y())
                              .arg(label->width())
                              .arg(label->height())));
      for (const ControlLayout& other : WindowLayout()) {
        if (other.control == c.control || other.container != c.container) continue;
        const QWidget* neighbour = f.Get<QWidget>(other.name);
        if (!neighbour->isVisible() || other.kind == ControlKind::kFrame) continue;
        const QRect theirs = ink(neighbour);
        QVERIFY2(!theirs.intersects(caption),
                 qPrintable(QStringLiteral("%1 and %2: %3,%4 %5x%6 against %7,%8 %9x%10")
                                .arg(c.name, other.name)
                                .arg(caption.x())
                                .arg(caption.y())
                                .arg(caption.width())
                                .arg(caption.height())
                                .arg(theirs.x())
                                .arg(theirs.y())
                                .arg(theirs.width())
                                .arg(theirs.height())));
      }
    }
  }

  // A list's edit line shows its items whole; the movement effects alone are
  // longer than their list, whose drop-down opens wider.
  void ListItemsFitTheirEditLine() {
    PanelFixture f;
    f.Start();
    for (const ControlLayout& c : WindowLayout()) {
      if (c.kind != ControlKind::kList || QByteArrayView(c.name) == "Combo7") continue;
      auto* list = f.Get<QComboBox>(c.name);
      const QLineEdit* edit = list->lineEdit();
      for (int i = 0; i < list->count(); ++i) {
        const QString item = list->itemText(i);
        QVERIFY2(edit->fontMetrics().horizontalAdvance(item) <= edit->width(),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), item)));
      }
    }
  }

  // The caption sits on the frame's top border line and every control of the
  // frame lies inside its border, in every device kind and matrix size.
  void NoControlCrossesItsFramesBorder_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("start-up, 32 dots") << QStringList{};
    QTest::newRow("24 dots") << QStringList{"Option2(1)"};
    QTest::newRow("window screen, 16 dots") << QStringList{"Option2(0)"};
    QTest::newRow("combined screen") << QStringList{"Option3(1)"};
    QTest::newRow("speaker") << QStringList{"Option3(2)"};
  }
  void NoControlCrossesItsFramesBorder() {
    QFETCH(QStringList, clicks);
    PanelFixture f;
    f.Start();
    for (const QString& name : clicks) f.Click(name.toLatin1().constData());
    const auto frames = f.window->findChildren<CaptionFrame*>();
    QCOMPARE(frames.size(), 7);
    for (const CaptionFrame* frame : frames) {
      // The border line runs through the caption's middle.
      QCOMPARE(frame->BorderTop(), frame->fontMetrics().height() / 2);
      const QRect inside = frame->rect().adjusted(1, frame->BorderTop() + 1, -1, -1);
      for (const QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(f.window.get())) continue;
        QVERIFY2(inside.contains(control->geometry()),
                 qPrintable(control->objectName() + " in " + frame->objectName()));
      }
    }
  }

  void NotesAreRedAndAmpersandsPlain() {
    PanelFixture f;
    f.Start();
    // The notes, and no other caption.
    const QStringList notes = {"Label10", "Label12", "Label6", "Label15", "Label16"};
    for (const QLabel* label : f.window->findChildren<QLabel*>()) {
      if (label->objectName().isEmpty()) continue;
      const bool red = label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
      QVERIFY2(red == notes.contains(label->objectName()), qPrintable(label->objectName()));
    }
    QLabel* colours = f.Get<QLabel>("Label15");
    QCOMPARE(colours->text(), U("注3：默认红色，'&R'红色、'&G'绿色、'&Y'黄色！"));
    QCOMPARE(colours->textFormat(), Qt::PlainText);
    QVERIFY(!colours->buddy());
    QCOMPARE(f.Get<QLabel>("Label12")->text(),
             U("注1：通过输入\"~\"分割显示内容(目前只支持单行)！"));
    QCOMPARE(f.Caption("Command3"), U("退     出"));
  }

  void DividerIsABlackLineThreePixelsThick() {
    PanelFixture f;
    f.Start();
    QWidget* line = f.Get<QWidget>("Line1");
    QCOMPARE(line->height(), 3);
    QCOMPARE(line->geometry().center().y(), 4200 / 15);
    QCOMPARE(line->x(), 240 / 15);
    QCOMPARE(line->geometry().right() + 1, 8280 / 15);
    // As the window shows it, not as the line alone would draw itself.
    const QImage drawn = line->parentWidget()->grab(line->geometry()).toImage();
    for (int y = 0; y < drawn.height(); ++y) {
      QCOMPARE(drawn.pixelColor(drawn.width() / 2, y), QColor(Qt::black));
    }
  }

  void MasterButtonsLieAboveTheChannelFrame() {
    PanelFixture f;
    f.Start();
    const QRect channel_frame = f.Get<QWidget>("Frame7")->geometry();
    const QObjectList& order = f.Get<QWidget>("FormCanvas")->children();
    for (const char* name : {"Command8", "Command9"}) {
      QWidget* button = f.Get<QWidget>(name);
      QCOMPARE(button->parentWidget(), f.Get<QWidget>("FormCanvas"));
      QVERIFY(channel_frame.contains(button->geometry()));
      QVERIFY(order.indexOf(button) > order.indexOf(f.Get<QWidget>("Frame7")));
    }
  }

  void VolumeControlsTakeThePlaceOfTheInitialContentFrame() {
    PanelFixture f;
    f.Start();
    f.Click("Option3(2)");
    const QRect content_frame = f.Get<QWidget>("Frame2")->geometry();
    for (const char* name : {"Lab_Vol", "Comb_vol", "Cmd_vol"}) {
      QVERIFY2(content_frame.contains(f.Get<QWidget>(name)->geometry()), name);
      QVERIFY2(f.Get<QWidget>(name)->isVisible(), name);
    }
    for (const char* name : {"Command8", "Command9", "Command5"}) QVERIFY(f.Visible(name));
  }

  // Typed out here, not taken from the window's own tables: pixels are
  // twips / 15, places relative to the container.
  void PlacesFromTheDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Combo1") << "Combo1" << QRect(48, 8, 57, 20);
    QTest::newRow("Command3") << "Command3" << QRect(472, 0, 97, 41);
    QTest::newRow("Frame1") << "Frame1" << QRect(8, 64, 204, 209);
    QTest::newRow("Combo8 in Frame1") << "Combo8" << QRect(80, 16, 57, 20);
    QTest::newRow("Option2(2) in Frame6") << "Option2(2)" << QRect(120, 20, 57, 17);
    QTest::newRow("Command8 over Frame7") << "Command8" << QRect(496, 50, 65, 25);
    QTest::newRow("Cmd_vol") << "Cmd_vol" << QRect(232, 144, 161, 25);
    QTest::newRow("RichTextBox2 in Frame4") << "RichTextBox2" << QRect(8, 24, 513, 57);
    QTest::newRow("Command4 in Frame3") << "Command4" << QRect(8, 128, 145, 25);
  }
  void PlacesFromTheDesign() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    PanelFixture f;
    f.Start();
    QCOMPARE(f.Get<QWidget>(name.toLatin1().constData())->geometry(), rect);
  }

  void FocusOrderFromTheDesign() {
    const QStringList design = {
        "Combo1",     "Combo2",     "Command3",   "Combo8",       "Combo3",       "Combo4",
        "Combo5",     "Combo6",     "Command1",   "RichTextBox1", "Command6",     "RichTextBox2",
        "Command7",   "Option2(0)", "Option2(1)", "Option2(2)",   "RichTextBox3", "Command2",
        "Combo11",    "Command4",   "Combo10",    "Combo9",       "Combo7",       "Option3(0)",
        "Option3(1)", "Option3(2)", "Combo12",    "Command5",     "Command8",     "Command9",
        "Comb_vol",   "Cmd_vol"};
    QStringList table;
    for (Control control : ledcfg::FocusOrder())
      table << QString::fromLatin1(LayoutOf(control).name);
    QCOMPARE(table, design);
  }

  // Each control's font as the design gives it: the face asked for first
  // (the fallbacks follow it), the size and the weight.
  void FontsFromTheDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    auto row = [](const char* name, const char* face, qreal points, bool bold) {
      QTest::newRow(name) << QString(name) << QString(face) << points << bold;
    };
    row("Label1", "SimHei", 10.5, true);
    row("Label2", "SimHei", 10.5, true);
    row("Frame5", "SimHei", 10.5, false);
    row("Frame1", "SimHei", 10.5, true);
    row("Frame6", "SimHei", 10.5, false);
    row("Frame4", "SimHei", 12, false);
    row("Command3", "SimSun", 10.5, true);
    row("Label10", "SimSun", 9, true);
    row("Command8", "SimSun", 9, true);
    row("Command5", "SimSun", 9, true);
    row("Lab_Vol", "SimSun", 10.5, false);
    row("Cmd_vol", "SimSun", 10.5, true);
    row("Label7", "SimSun", 10.5, false);
    row("Label19", "SimSun", 10.5, false);
    row("RichTextBox3", "SimSun", 9, false);
    row("Command2", "SimSun", 9, true);
    row("Command7", "SimSun", 10.5, true);
    row("Label12", "SimSun", 9, true);
    row("Label13", "SimSun", 10.5, false);
    row("Combo1 (the window's font)", "SimSun", 9, false);
  }
  void FontsFromTheDesign() {
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    PanelFixture f;
    f.Start();
    const QFont font =
        f.Get<QWidget>(name.section(QLatin1Char(' '), 0, 0).toLatin1().constData())->font();
    QCOMPARE(font.families().value(0), face);
    QVERIFY(font.families().contains(face == u"SimHei" ? U("黑体") : U("宋体")));
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
  }

  // The window starts in the middle of the screen.
  void CentredAtStart() {
    PanelFixture f;
    f.Start();
    const QRect screen = f.window->screen()->availableGeometry();
    const QPoint off = f.window->geometry().center() - screen.center();
    // A pixel or two of rounding between the window and the screen.
    QVERIFY2(qAbs(off.x()) <= 3 && qAbs(off.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2 from the middle").arg(off.x()).arg(off.y())));
  }

  // Enter presses the focused button, as on Windows, and so does Space;
  // Enter in a list (an operator typing an address) sends nothing.
  void EnterAndSpacePressAFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void EnterAndSpacePressAFocusedButton() {
    QFETCH(int, key);
    PanelFixture f;
    f.Start();
    auto* address = f.Get<QComboBox>("Combo2");
    address->setFocus();
    QTRY_VERIFY(address->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(f.NothingMoreOnLine1());
    auto* button = f.Get<QPushButton>("Command5");
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(f.line1.Read(7), QByteArray::fromHex("BFC34332331A58"));
  }

  // What a screen reader calls each control: its caption, which it follows
  // as the caption changes; a list by the label beside it; a text box by its
  // field. Never the design's name.
  void ScreenReadersHearTheCaptions() {
    PanelFixture f;
    f.Start();
    auto heard = [&f](const char* name) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.Get<QWidget>(name));
      return a ? a->text(QAccessible::Name) : QString();
    };
    // A list is labelled by its label (on Windows that is also its name).
    auto labelled = [&f](const char* name) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.Get<QWidget>(name));
      const auto labels = a ? a->relations(QAccessible::Label)
                            : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
      return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    for (const ControlLayout& c : WindowLayout()) {
      if (c.kind == ControlKind::kLine) continue;
      const QString name = c.kind == ControlKind::kList ? labelled(c.name) : heard(c.name);
      QVERIFY2(!name.isEmpty() && name != QLatin1String(c.name), c.name);
      if (c.kind == ControlKind::kButton || c.kind == ControlKind::kOption) {
        QCOMPARE(name, f.Get<QAbstractButton>(c.name)->text());
      }
    }
    QCOMPARE(labelled("Combo2"), U("当前屏号"));
    QCOMPARE(labelled("Combo1"), U("串口"));
    QCOMPARE(heard("RichTextBox2"), U("测试显示内容"));
    QCOMPARE(heard("spDTR"), U("串口指示灯"));
    // An option is heard within its own group, not the frame around that.
    QCOMPARE(heard("Frame6"), U("点阵选择"));
    QAccessibleInterface* option =
        QAccessible::queryAccessibleInterface(f.Get<QWidget>("Option2(2)"));
    QVERIFY(option && option->parent());
    QCOMPARE(option->parent()->text(QAccessible::Name), U("点阵选择"));
    // The channel button's caption changes with the kind of device.
    f.Click("Option3(2)");
    QCOMPARE(heard("Command5"), U("无线喇叭"));
    // The speed list is labelled by its label, whichever caption that shows:
    // a window screen's left move, or a combined screen's own effects.
    f.Click("Option3(0)");
    const QString speed = labelled("Combo9");
    QCOMPARE(speed, U("左移速度"));
    f.Click("Option3(1)");
    QCOMPARE(labelled("Combo9"), U("移动速度"));
    // A text button's report rewrites its caption, and its name with it.
    f.Click("Option3(0)");
    f.Click("Command2");
    QCOMPARE(heard("Command2"), f.Get<QPushButton>("Command2")->text());
    QVERIFY(heard("Command2").startsWith(U("控制卡")));
  }

  // Tab and Shift+Tab move in and out of the text boxes along the focus
  // order, and type nothing into them.
  void TabLeavesTheTextBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("initial content") << "RichTextBox1"
                                     << "Command1"
                                     << "Command6";
    QTest::newRow("test text") << "RichTextBox2"
                               << "Command6"
                               << "Command7";
    QTest::newRow("window name") << "RichTextBox3"
                                 << "Option2(2)"
                                 << "Command2";
  }
  void TabLeavesTheTextBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, after);
    PanelFixture f;
    f.Start();
    auto* edit = f.Get<QPlainTextEdit>(qPrintable(box));
    const QString text = edit->toPlainText();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), after);
    edit->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), before);
    QCOMPARE(edit->toPlainText(), text);
    // A TAB pasted in is still text.
    edit->insertPlainText(QStringLiteral("\t"));
    QVERIFY(edit->toPlainText().contains(QLatin1Char('\t')));
  }

  // Tabbing through the whole window and back to a text button sends its
  // text as it was: no TAB found its way into a box.
  void TabbingAroundTypesNothing() {
    PanelFixture f;
    f.Start();
    f.Get<QWidget>("Combo1")->setFocus();
    QTRY_VERIFY(f.Get<QWidget>("Combo1")->hasFocus());
    for (int i = 0; i < 31; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    f.Click("Command6");
    QCOMPARE(f.line1.Read(20).toHex(' '), FrameOf(Command::kInitialContent).toHex(' '));
  }

  void FocusOrder() {
    PanelFixture f;
    f.Start();
    const auto order = ledcfg::FocusOrder();
    QCOMPARE(order.size(), std::size_t(32));
    // Tab stops at the selected button of an option group only.
    const auto by_tab = [&f](ledcfg::Control control) {
      return bool(f.Get<QWidget>(LayoutOf(control).name)->focusPolicy() & Qt::TabFocus);
    };
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (!by_tab(order[i - 1])) continue;
      QWidget* previous = f.Get<QWidget>(LayoutOf(order[i - 1]).name);
      // Step past what takes no focus, and past the edit lines of lists and boxes.
      QWidget* next = previous->nextInFocusChain();
      while (next->parentWidget() == previous || !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
      }
      std::size_t expected = i;
      while (!by_tab(order[expected])) ++expected;
      QCOMPARE(next->objectName(), QString(LayoutOf(order[expected]).name));
    }
  }

  // Tab enters an option group at its selected button, whichever it is:
  // Space there changes nothing.
  void TabEntersAGroupAtItsSelection_data() {
    QTest::addColumn<QString>("selected");
    QTest::newRow("16") << "Option2(0)";
    QTest::newRow("32") << "Option2(2)";
  }
  void TabEntersAGroupAtItsSelection() {
    QFETCH(QString, selected);
    PanelFixture f;
    f.Start();
    f.Click(qPrintable(selected));
    // The control before the group in the focus order.
    f.Get<QWidget>("Command7")->setFocus();
    QTRY_VERIFY(f.Get<QWidget>("Command7")->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), selected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(f.Get<QRadioButton>(qPrintable(selected))->isChecked());
  }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
