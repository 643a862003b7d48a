// SPDX-License-Identifier: MIT
// The window's modal boxes, behind an interface so that tests can answer them
// and see what was shown.
#pragma once

#include <QString>

class QMessageBox;

namespace ledcfg {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Titled "错误提示", with the error icon and an OK button.
  virtual void ShowError(const QString& text) = 0;
  // OK and Cancel, no icon; true only for OK.
  virtual bool Confirm(const QString& text, const QString& title) = 0;
  // The error box up now is closed, as OK would close it: what it said no
  // longer holds (the port it told of as lost is back).
  virtual void CloseError() = 0;
};

class MessageBoxDialogs : public Dialogs {
 public:
  // The boxes' standard buttons speak Chinese like the rest of the window:
  // Qt's own translations are installed, once, where the system has them.
  MessageBoxDialogs();
  void ShowError(const QString& text) override;
  bool Confirm(const QString& text, const QString& title) override;
  void CloseError() override;

 private:
  QMessageBox* error_ = nullptr;  // the one up now
};

}  // namespace ledcfg
