// SPDX-License-Identifier: MIT
#include "panel/dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <mutex>
#include <utility>

#include "protocol/messages.h"

namespace ledcfg {
namespace {

void TranslateStandardButtons() {
  // The translator is made a child of the application, which must already exist, because
  // installing it does not pass ownership.
  QCoreApplication* app = QCoreApplication::instance();
  auto* translator = new QTranslator(app);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app->installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

MessageBoxDialogs::MessageBoxDialogs() {
  static std::once_flag translated;
  // A failed load is not tried again by later instances.
  std::call_once(translated, TranslateStandardButtons);
}

void MessageBoxDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, Text(Message::kErrorTitle), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  // exec() runs an event loop, so a second error can open over this one; the outer box is kept
  // here and put back once the inner one closes.
  QMessageBox* const outer = std::exchange(error_, &box);
  box.exec();
  error_ = outer;
}

void MessageBoxDialogs::CloseError() {
  // Ends the innermost box's exec(); with no error up, nothing happens.
  if (error_) error_->done(QMessageBox::Ok);
}

bool MessageBoxDialogs::Confirm(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                  QApplication::activeWindow());
  // Escape or closing the window counts as Cancel, so gives false.
  return box.exec() == QMessageBox::Ok;
}

}  // namespace ledcfg
