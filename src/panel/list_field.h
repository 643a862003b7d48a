// SPDX-License-Identifier: MIT
// An editable drop-down list of the window: the operator picks an
// item or types any text, and the field's value is what the list shows.
//
// Only picking an item, from the drop-down or with the arrow keys on the
// closed list, is a selection (`activated`). Typed text is never one, even
// when it equals an item and the operator leaves the list with Tab or Enter.
// A text set by start-up, a rule or a selection is shown from its start.
#pragma once

#include <QComboBox>

namespace ledcfg {

class ListField : public QComboBox {
  Q_OBJECT

 public:
  // Made at its place, so that the list never works out a size of its own.
  ListField(const QString& text, const QRect& place, QWidget* parent = nullptr);

  // The drop-down is as wide as its longest item, wider than the list where
  // the list itself is narrow ("上移百叶窗" in the effect list).
  void showPopup() override;
};

}  // namespace ledcfg
