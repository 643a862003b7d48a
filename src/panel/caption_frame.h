// SPDX-License-Identifier: MIT
// A frame of the window: its caption sits on the top border line,
// as the Windows style draws it, and the children keep their places inside.
// Qt's other styles draw the caption above the border instead, which pushes
// the border down across the first row of controls.
#pragma once

#include <QGroupBox>

namespace ledcfg {

class CaptionFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit CaptionFrame(const QString& caption, QWidget* parent = nullptr);

  // Where the top border line runs: through the middle of the caption.
  int BorderTop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ledcfg
