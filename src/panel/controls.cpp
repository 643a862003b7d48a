// SPDX-License-Identifier: MIT
#include "panel/controls.h"

namespace ledcfg {
namespace {

struct FieldControl {
  Field field;
  const char* control;
};

// clang-format off
constexpr FieldControl kFieldControls[] = {
  {Field::kTargetAddress,  "Combo2"},
  {Field::kNewAddress,     "Combo8"},
  {Field::kRowCount,       "Combo3"},
  {Field::kCharsPerRow,    "Combo4"},
  {Field::kDataDirection,  "Combo5"},
  {Field::kOeDirection,    "Combo6"},
  {Field::kMoveEffect,     "Combo7"},
  {Field::kMoveSpeed,      "Combo9"},
  {Field::kBlinkCount,     "Combo10"},
  {Field::kAlignment,      "Combo11"},
  {Field::kChannel,        "Combo12"},
  {Field::kVolume,         "Comb_vol"},
  {Field::kWindowNameText, "RichTextBox3"},
  {Field::kInitialText,    "RichTextBox1"},
  {Field::kTestText,       "RichTextBox2"},
};
// clang-format on

template <typename T>
T* Find(const QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  Q_ASSERT_X(control, "FindControls", name);
  return control;
}

}  // namespace

QComboBox* Controls::List(Field field) const {
  auto* list = qobject_cast<QComboBox*>(fields[int(field)]);
  Q_ASSERT(list);
  return list;
}

QPlainTextEdit* Controls::Box(Field field) const {
  auto* box = qobject_cast<QPlainTextEdit*>(fields[int(field)]);
  Q_ASSERT(box);
  return box;
}

Controls FindControls(const QWidget& window) {
  Controls c;
  c.ports = Find<QComboBox>(window, "Combo1");
  c.lamp = Find<PortLamp>(window, "spDTR");
  c.exit = Find<QPushButton>(window, "Command3");
  for (int i = 0; i < 3; ++i) {
    c.kinds[i] = Find<QRadioButton>(window, qPrintable(QStringLiteral("Option3(%1)").arg(i)));
    c.sizes[i] = Find<QRadioButton>(window, qPrintable(QStringLiteral("Option2(%1)").arg(i)));
  }
  c.speed_label = Find<QLabel>(window, "Label9");
  for (const FieldControl& entry : kFieldControls) {
    c.fields[int(entry.field)] = Find<QWidget>(window, entry.control);
  }
  return c;
}

}  // namespace ledcfg
