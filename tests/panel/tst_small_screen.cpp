// SPDX-License-Identifier: MIT
// The window at twice its size on a screen it does not fit (the offscreen
// screen, 800 x 600, at a scale of 2): the designed form scrolls within a
// window that fits, every control can be brought into view, and the focus
// brings the control it lands on into view.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>

#include "panel/layout.h"
#include "panel_fixture.h"

using namespace ledcfg;
using namespace ledcfg::testing;

class TestSmallScreen : public QObject {
  Q_OBJECT

 private slots:
  void EveryControlCanBeReached() {
    PanelFixture f;
    f.Start();
    const QRect available = f.window->screen()->availableGeometry();
    QVERIFY(f.window->width() <= available.width());
    QVERIFY(f.window->height() <= available.height());
    auto* scroll = f.window->findChild<QScrollArea*>(QStringLiteral("FormScroll"));
    QVERIFY(scroll);
    const QRect view = scroll->viewport()->rect();
    for (const ControlLayout& c : WindowLayout()) {
      auto* control = f.Get<QWidget>(c.name);
      if (!control->isVisibleTo(f.window.get())) continue;
      scroll->ensureWidgetVisible(control, 0, 0);
      const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
      // What fits the view is shown whole; a frame larger than it, in part.
      const bool fits = control->width() <= view.width() && control->height() <= view.height();
      QVERIFY2(fits ? view.contains(shown) : view.intersects(shown), c.name);
    }
    // Scrolled back to the start, the exit button at the far corner is
    // out of view until the focus lands on it.
    scroll->ensureWidgetVisible(f.Get<QWidget>("Combo1"), 0, 0);
    auto* exit = f.Get<QWidget>("Command3");
    exit->setFocus();
    QTRY_VERIFY(exit->hasFocus());
    QVERIFY(view.contains(QRect(exit->mapTo(scroll->viewport(), QPoint(0, 0)), exit->size())));
    // And a control reached so does what it does.
    f.Click("Command5");
    QCOMPARE(f.line1.Read(7), QByteArray::fromHex("BFC34332331A58"));
  }
};

int main(int argc, char* argv[]) {
  // Set before the application starts, as a user's setting is.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestSmallScreen test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
