// SPDX-License-Identifier: MIT
// How the window's own controls are drawn, read back from their pixels: a
// frame's border sunken as the Windows style etches it, the gap its caption
// leaves in that border, and the lamp's outline, black on any palette.
#include <QApplication>
#include <QImage>
#include <QTest>

#include "panel/caption_frame.h"
#include "panel/port_lamp.h"

using namespace ledcfg;

namespace {

QImage Drawn(QWidget& widget) { return widget.grab().toImage(); }

bool Dark(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }

}  // namespace

class TestDrawing : public QObject {
  Q_OBJECT

 private slots:
  // Etched in, as the window's frames are: the border's top and left edges
  // in the palette's dark colour, its bottom and right ones in its light.
  void AFramesBorderIsSunken() {
    CaptionFrame frame(QStringLiteral("基本设置"));
    frame.resize(200, 120);
    const QImage image = Drawn(frame);
    const QPalette palette = frame.palette();
    const int middle = 60;
    QCOMPARE(image.pixel(0, middle), palette.dark().color().rgb());
    QCOMPARE(image.pixel(199, middle), palette.light().color().rgb());
    QCOMPARE(image.pixel(100, 119), palette.light().color().rgb());
  }

  // The caption lies in a gap of the top border as wide as the caption and
  // its margins: border right up to the gap, background on its edges, and
  // border again right after it.
  void TheCaptionsGapInTheBorder() {
    CaptionFrame frame(QStringLiteral("扩展设置"));
    frame.resize(200, 120);
    const QImage image = Drawn(frame);
    const QRgb border = frame.palette().dark().color().rgb();
    const QRgb background = frame.palette().window().color().rgb();
    const int y = frame.BorderTop();
    constexpr int kLeft = 6;
    const int gap = frame.fontMetrics().horizontalAdvance(frame.title()) + 4;
    QCOMPARE(image.pixel(kLeft - 1, y), border);
    QCOMPARE(image.pixel(kLeft, y), background);
    QCOMPARE(image.pixel(kLeft + gap - 1, y), background);
    QCOMPARE(image.pixel(kLeft + gap, y), border);
  }

  // The lamp's ring is black whatever the palette, so that a red lamp on a
  // dark desktop still reads as a lamp.
  void TheLampsOutlineStaysBlackOnADarkPalette() {
    PortLamp lamp;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    lamp.setPalette(dark);
    lamp.resize(27, 16);
    lamp.SetColour(QColor(255, 0, 0));
    const QImage image = Drawn(lamp);
    const int diameter = 15;
    const int left = (27 - diameter) / 2;
    QVERIFY2(Dark(image.pixel(left, 8)), qPrintable(QColor(image.pixel(left, 8)).name()));
    QVERIFY(Dark(image.pixel(left + diameter / 2, 0)));
    QCOMPARE(image.pixel(13, 8), qRgb(255, 0, 0));
  }
};

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
