// SPDX-License-Identifier: MIT
#include "panel/port_lamp.h"

#include <QPainter>

namespace ledcfg {

PortLamp::PortLamp(QWidget* parent) : QWidget(parent) {}

void PortLamp::SetColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void PortLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A circle in a wider box sits in its middle, as wide as the box is high.
  const int diameter = qMin(width(), height()) - 1;
  const QRectF circle((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter);
  painter.setPen(Qt::black);
  painter.setBrush(colour_);
  painter.drawEllipse(circle);
}

}  // namespace ledcfg
