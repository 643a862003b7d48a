// SPDX-License-Identifier: MIT
#include "panel/fit_label.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace ledcfg {
namespace {

// No caption is set smaller than this share of its designed size.
constexpr qreal kSmallestShare = 0.75;
constexpr qreal kStepPoints = 0.5;
// Empty pixels at least between a caption's ink and what follows it on its
// line, as the design keeps them in its own font.
constexpr int kGapPixels = 2;

// What is beside the label in its frame: where ink or a control lies.
QRect TakenBy(const QWidget& neighbour) {
  if (const auto* label = qobject_cast<const QLabel*>(&neighbour)) return InkOf(*label);
  return neighbour.geometry();
}

bool Beside(const QRect& a, const QRect& b) {
  return a.left() <= b.right() && b.left() <= a.right();
}

// Sized to the caption at `at`, with margins where the ink reaches past the
// line (a bold stroke, a glyph taller than the font's line): the text stays
// where the design puts it, and every pixel of it is drawn.
void SizeAt(QLabel& label, const QPoint& at) {
  label.setContentsMargins(0, 0, 0, 0);
  label.move(at);
  label.adjustSize();
  const QRect ink = InkOf(label);
  const QRect box = label.geometry();
  const int top = std::max(0, box.top() - ink.top());
  const int right = std::max(0, ink.right() - box.right());
  const int bottom = std::max(0, ink.bottom() - box.bottom());
  label.setContentsMargins(0, top, right, bottom);
  label.setGeometry(box.x(), box.y() - top, box.width() + right, box.height() + top + bottom);
}

// The label's neighbours in its frame that its ink lies beside: how far it
// must rise to clear the nearest below, and how far it may rise before it
// meets the nearest above, which is given where it is a caption too.
struct Room {
  int needed = 0;
  std::optional<int> free;
  QLabel* above = nullptr;
};

Room RoomOf(const QLabel& label) {
  const QRect ink = InkOf(label);
  Room room;
  std::optional<int> below;
  std::optional<int> above;
  const QWidget* frame = label.parentWidget();
  for (QObject* child : frame ? frame->children() : QObjectList()) {
    auto* neighbour = qobject_cast<QWidget*>(child);
    if (!neighbour || neighbour == &label || neighbour->inherits("QGroupBox")) continue;
    const QRect taken = TakenBy(*neighbour);
    if (!Beside(taken, ink)) continue;
    if (taken.center().y() >= ink.center().y()) {
      below = std::min(below.value_or(taken.top()), taken.top());
    } else if (!above || taken.bottom() > *above) {
      above = taken.bottom();
      room.above = qobject_cast<QLabel*>(neighbour);
    }
  }
  room.needed = below ? std::max(0, ink.bottom() - *below + 1) : 0;
  if (above) room.free = ink.top() - *above - 1;
  return room;
}

// Where the nearest caption's ink to the right of the label's ink, on its
// line, begins; nothing where none is. A list or a box beside a caption is
// where the design put it, however close.
std::optional<int> RightOf(const QLabel& label) {
  const QRect ink = InkOf(label);
  std::optional<int> right;
  const QWidget* frame = label.parentWidget();
  for (QObject* child : frame ? frame->children() : QObjectList()) {
    auto* neighbour = qobject_cast<QLabel*>(child);
    if (!neighbour || neighbour == &label) continue;
    const QRect taken = InkOf(*neighbour);
    const bool on_its_line = taken.top() <= ink.bottom() && ink.top() <= taken.bottom();
    if (!on_its_line || taken.left() <= ink.left()) continue;
    right = std::min(right.value_or(taken.left()), taken.left());
  }
  return right;
}

// Raised by `raise` if the room above allows it.
bool Raise(QLabel& label, int raise) {
  const Room room = RoomOf(label);
  if (room.free && *room.free < raise) return false;
  label.move(label.pos() - QPoint(0, raise));
  return true;
}

// The caption at its size, then a step smaller at a time down to the
// smallest share, each sized at its designed place, until `fits` (told
// whether it is the caption's own size) says it does.
template <typename Fits>
void SetSmallerUntil(QLabel& label, const ControlLayout& row, Fits fits) {
  const QPoint designed(row.left / kTwipsPerPixel, row.top / kTwipsPerPixel);
  QFont font = label.font();
  const qreal points = font.pointSizeF();
  for (qreal size = points; size >= points * kSmallestShare; size -= kStepPoints) {
    font.setPointSizeF(size);
    label.setFont(font);
    SizeAt(label, designed);
    if (fits(size == points)) return;
  }
}

}  // namespace

QRect InkOf(const QLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  const QPoint origin = label.pos() + label.contentsRect().topLeft() + QPoint(0, metrics.ascent());
  return metrics.tightBoundingRect(label.text()).translated(origin);
}

void FitLabelWidth(QLabel& label, const ControlLayout& row) {
  SetSmallerUntil(label, row, [&label](bool) {
    const std::optional<int> right = RightOf(label);
    return !right || InkOf(label).right() + kGapPixels < *right;
  });
}

void FitLabel(QLabel& label, const ControlLayout& row) {
  SetSmallerUntil(label, row, [&label](bool own_size) {
    Room room = RoomOf(label);
    // At its own size, a caption above that has room of its own makes way.
    if (own_size && room.above && room.free && *room.free < room.needed &&
        Raise(*room.above, room.needed - *room.free)) {
      room = RoomOf(label);
    }
    if (room.free && *room.free < room.needed) return false;
    label.move(label.pos() - QPoint(0, room.needed));
    return true;
  });
}

}  // namespace ledcfg
