// SPDX-License-Identifier: MIT
// The window's controls, each kept as it is made from its row of the layout
// table, and found by what it is for: the field it holds, the command it
// sends, its place in an option group.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "panel/layout.h"
#include "panel/port_lamp.h"
#include "protocol/commands.h"
#include "protocol/vocabulary.h"

namespace ledcfg {

struct Controls {
  std::array<QWidget*, kControlCount> all{};

  QComboBox* ports = nullptr;
  PortLamp* lamp = nullptr;
  QPushButton* exit = nullptr;
  std::array<QRadioButton*, 3> kinds{};  // window screen, combined screen, speaker
  std::array<QRadioButton*, 3> sizes{};  // 16, 24, 32 dots
  QLabel* speed_label = nullptr;
  // The list or text box that holds each field; none for the matrix size,
  // which the options hold.
  std::array<QWidget*, kFieldCount> fields{};
  std::array<QPushButton*, kCommandCount> buttons{};

  QWidget* operator[](Control control) const { return all[int(control)]; }
  QComboBox* List(Field field) const;
  QPlainTextEdit* Box(Field field) const;
  QPushButton* Button(Command command) const { return buttons[int(command)]; }
};

// The controls as made from the layout table, `made` in its order: what is
// wrong with the table (a field's list that is no list, a command with no
// button or two) ends the program before the window is shown, in every
// build.
Controls MakeControls(const std::array<QWidget*, kControlCount>& made);

}  // namespace ledcfg
