// SPDX-License-Identifier: MIT
// The window's modal boxes, behind an interface so that tests can answer them
// and see what was shown.
#pragma once

#include <QString>

namespace ledcfg {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Titled "错误提示", with the error icon and an OK button.
  virtual void ShowError(const QString& text) = 0;
  // OK and Cancel, no icon; true only for OK.
  virtual bool Confirm(const QString& text, const QString& title) = 0;
};

class MessageBoxDialogs : public Dialogs {
 public:
  // The boxes' standard buttons speak Chinese like the rest of the window:
  // Qt's own translations are installed, once, where the system has them.
  MessageBoxDialogs();
  void ShowError(const QString& text) override;
  bool Confirm(const QString& text, const QString& title) override;
};

}  // namespace ledcfg
