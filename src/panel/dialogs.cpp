// SPDX-License-Identifier: MIT
#include "panel/dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "protocol/messages.h"

namespace ledcfg {

bool TranslateStandardButtons(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return app.installTranslator(translator);
}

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
