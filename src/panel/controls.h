// SPDX-License-Identifier: MIT
// The window's controls that the program reads, fills and acts on, each
// found once, where the window is built, by its name in the layout table.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "panel/port_lamp.h"
#include "protocol/vocabulary.h"

namespace ledcfg {

struct Controls {
  QComboBox* ports = nullptr;            // Combo1
  PortLamp* lamp = nullptr;              // spDTR
  QPushButton* exit = nullptr;           // Command3
  std::array<QRadioButton*, 3> kinds{};  // Option3(0..2)
  std::array<QRadioButton*, 3> sizes{};  // Option2(0..2): 16, 24, 32 dots
  QLabel* speed_label = nullptr;         // Label9
  // The field each list or text box holds; none for the matrix size, which
  // the options hold.
  std::array<QWidget*, kFieldCount> fields{};

  QComboBox* List(Field field) const;
  QPlainTextEdit* Box(Field field) const;
};

// Every control above, from the window built by the layout table.
Controls FindControls(const QWidget& window);

}  // namespace ledcfg
