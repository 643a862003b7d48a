// SPDX-License-Identifier: MIT
#include "panel/list_field.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>

namespace ledcfg {

void AddWords(QComboBox& list, std::span<const Word> words) {
  for (const Word& word : words) list.addItem(QString::fromUtf16(word.text), int(word.code));
}

void AddNumbers(QComboBox& list, int lo, int hi) {
  for (int n = lo; n <= hi; ++n) list.addItem(QString::number(n));
}

std::optional<char> ShownCode(const QComboBox& list) {
  const int item = list.currentIndex();
  if (item < 0 || list.itemText(item) != list.currentText()) return std::nullopt;
  const QVariant code = list.itemData(item);
  if (!code.isValid()) return std::nullopt;
  return char(code.toInt());
}

ListField::ListField(const QString& text, const QRect& place, QWidget* parent) : QComboBox(parent) {
  // A list not yet placed sizes itself to its items when it becomes editable.
  setGeometry(place);
  setEditable(true);
  // Typed text adds no item and completes to none.
  setInsertPolicy(QComboBox::NoInsert);
  setDuplicatesEnabled(true);
  setCompleter(nullptr);
  // Leaving the edit line with a text equal to an item would otherwise select
  // that item and report it as the operator's pick.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);

  const auto show_start = [this] { lineEdit()->setCursorPosition(0); };
  connect(this, &QComboBox::currentIndexChanged, this, show_start);
  connect(this, &QComboBox::activated, this, show_start);
  setEditText(text);
  show_start();
}

void ListField::showPopup() {
  QAbstractItemView* items = view();
  const int margins = items->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  items->setMinimumWidth(qMax(width(), items->sizeHintForColumn(0) + margins));
  QComboBox::showPopup();
}

}  // namespace ledcfg
