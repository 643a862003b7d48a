// SPDX-License-Identifier: MIT
// The window's modal boxes, behind an interface so that tests can answer them
// and see what was shown.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace ledcfg {

// The boxes' standard buttons speak Chinese like the rest of the window, by
// Qt's own translations; false where the system has none.
bool TranslateStandardButtons(QCoreApplication& app);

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
  void ShowError(const QString& text) override;
  bool Confirm(const QString& text, const QString& title) override;
};

}  // namespace ledcfg
