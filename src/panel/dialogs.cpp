// SPDX-License-Identifier: MIT
#include "panel/dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "protocol/messages.h"

namespace ledcfg {

void MessageBoxDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, Text(Message::kErrorTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool MessageBoxDialogs::Confirm(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QApplication::activeWindow());
  return box.exec() == QMessageBox::Ok;
}

}  // namespace ledcfg
