#include "panel/list_field.h"

#include <QLineEdit>

namespace ledcfg {

ListField::ListField(const QString& text, QWidget* parent) : QComboBox(parent) {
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

}  // namespace ledcfg
