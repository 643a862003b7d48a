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
#include <optional>
#include <span>

#include "protocol/vocabulary.h"

namespace ledcfg {

// Items of a list: each word with the code it puts on the line as its data,
// so that the code is read from the item picked, never from the word shown.
void AddWords(QComboBox& list, std::span<const Word> words);
// The decimal numbers lo to hi; none where hi < lo.
void AddNumbers(QComboBox& list, int lo, int hi);
// The code of the item the list shows, where it shows an item's own text;
// nothing for a typed text or a list of numbers.
std::optional<char> ShownCode(const QComboBox& list);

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
