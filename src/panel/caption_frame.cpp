// SPDX-License-Identifier: MIT
#include "panel/caption_frame.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyle>

namespace ledcfg {
namespace {

// The caption's distance from the frame's left edge, and the gap it leaves in
// the border line on each side.
constexpr int kCaptionLeft = 6;
constexpr int kCaptionGap = 2;

}  // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int CaptionFrame::BorderTop() const { return fontMetrics().height() / 2; }

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The etched line of the Windows styles; other styles' own group-box frame
  // would make room for the caption above it again.
  const QRect border = rect().adjusted(0, BorderTop(), 0, 0);
  qDrawShadeRect(&painter, border, palette(), true, 1, 0);

  const QFontMetrics metrics = fontMetrics();
  const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * kCaptionGap,
                      metrics.height());
  painter.fillRect(caption, palette().brush(backgroundRole()));
  style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

}  // namespace ledcfg
