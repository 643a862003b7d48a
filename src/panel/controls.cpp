// SPDX-License-Identifier: MIT
#include "panel/controls.h"

namespace ledcfg {
namespace {

// A mistake of the table, found as the window is built.
[[noreturn]] void Wrong(const ControlLayout& row, const char* what) {
  qFatal("the layout table's row %s: %s", row.name, what);
}

// Ends the program through Wrong on a mismatch, in release builds too, so callers never get null.
template <typename T>
T* As(QWidget* control, const ControlLayout& row) {
  T* typed = qobject_cast<T*>(control);
  if (!typed) Wrong(row, "not the kind of control it is used as");
  return typed;
}

}  // namespace

// Ask only for a field held by a list: with assertions compiled out, a text box's field or the
// matrix size, which has no holder, gives null.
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

Controls MakeControls(const std::array<QWidget*, kControlCount>& made) {
  Controls c;
  c.all = made;
  for (const ControlLayout& row : WindowLayout()) {
    QWidget* control = made[int(row.control)];
    // A label's row may name the field it captions, so only lists and text boxes count as holders;
    // otherwise a label and its list would clash as two.
    const bool holds = row.kind == ControlKind::kList || row.kind == ControlKind::kTextBox;
    if (row.field && holds) {
      if (c.fields[int(*row.field)]) Wrong(row, "a second control holds its field");
      c.fields[int(*row.field)] = control;
    }
    if (row.command) {
      if (c.buttons[int(*row.command)]) Wrong(row, "a second button sends its command");
      c.buttons[int(*row.command)] = As<QPushButton>(control, row);
    }
  }
  // Checked after the whole table is read, as a button's row may stand anywhere in it.
  for (const CommandSpec& command : Commands()) {
    if (!command.command_line_only && !c.buttons[int(command.command)]) {
      qFatal("the layout table has no button for %s", command.word);
    }
  }
  c.ports = As<QComboBox>(c[Control::kPorts], LayoutOf(Control::kPorts));
  c.lamp = As<PortLamp>(c[Control::kLamp], LayoutOf(Control::kLamp));
  c.exit = As<QPushButton>(c[Control::kExit], LayoutOf(Control::kExit));
  // The order fixes the indices used elsewhere: Form1 first checks kinds[0] and sizes[0], so the
  // window screen and 16 dots are selected before start-up runs.
  constexpr Control kKinds[] = {Control::kWindowScreen, Control::kCombinedScreen,
                                Control::kSpeaker};
  constexpr Control kSizes[] = {Control::kMatrix16, Control::kMatrix24, Control::kMatrix32};
  for (int i = 0; i < 3; ++i) {
    c.kinds[i] = As<QRadioButton>(c[kKinds[i]], LayoutOf(kKinds[i]));
    c.sizes[i] = As<QRadioButton>(c[kSizes[i]], LayoutOf(kSizes[i]));
  }
  c.speed_label = As<QLabel>(c[Control::kSpeedLabel], LayoutOf(Control::kSpeedLabel));
  return c;
}

}  // namespace ledcfg
