// SPDX-License-Identifier: MIT
// The port lamp: a circle filled solid, red while the last opening succeeded.
#pragma once

#include <QColor>
#include <QWidget>

namespace ledcfg {

class PortLamp : public QWidget {
  Q_OBJECT

 public:
  explicit PortLamp(QWidget* parent = nullptr);
  void SetColour(const QColor& colour);
  QColor colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_ = Qt::black;
};

}  // namespace ledcfg
