#include "panel/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace ledcfg {

QIcon AppIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(QColor(20, 20, 20));
  painter.drawRoundedRect(QRectF(1.5, 6.5, 29, 19), 2, 2);
  painter.setPen(Qt::NoPen);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 6; ++col) {
      const bool lit = row == 1 || (row == 0 && col % 2 == 0);
      painter.setBrush(lit ? QColor(255, 40, 30) : QColor(70, 20, 20));
      painter.drawEllipse(QRectF(4 + col * 4.2, 9.5 + row * 4.5, 3, 3));
    }
  }
  painter.setBrush(QColor(60, 200, 60));
  painter.drawEllipse(QRectF(26, 22, 3, 3));
  painter.setPen(QPen(QColor(90, 90, 90), 2));
  painter.drawLine(QPointF(12, 26), QPointF(10, 30));
  painter.drawLine(QPointF(20, 26), QPointF(22, 30));
  return QIcon(pixmap);
}

}  // namespace ledcfg
