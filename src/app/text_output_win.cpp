// SPDX-License-Identifier: MIT
#include <windows.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/text_output.h"

namespace ledcfg {
namespace {

// Text to a console in its own characters: its code page is seldom UTF-8.
bool ToConsole(HANDLE console, const QString& text) {
  const std::wstring wide = text.toStdWString();
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr) &&
         written == wide.size();
}

// Line ends as Windows' own programs write them, as ledcfg-cli does.
bool ToFile(HANDLE file, const QString& text) {
  const QByteArray bytes = QString(text).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
  DWORD written = 0;
  return WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr) &&
         written == DWORD(bytes.size());
}

// A window program has no console of its own: the one it was started
// from, if any, takes the text.
HANDLE ParentConsole() {
  static const HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

// Started from Explorer or a shortcut: a box with the text in a font whose
// columns line up.
void ShowInABox(const QString& text, bool error) {
  QDialog box;
  box.setWindowTitle(QStringLiteral("ledcfg"));
  auto* view = new QPlainTextEdit(text.trimmed());
  view->setReadOnly(true);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QFontMetrics metrics(view->font());
  view->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 84,
                       metrics.lineSpacing() * qMin<qsizetype>(text.count(u'\n') + 2, 30));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(view);
  layout->addWidget(buttons);
  if (error) QApplication::beep();
  box.exec();
}

bool SomewhereToWrite() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return (out && out != INVALID_HANDLE_VALUE) || ParentConsole() != INVALID_HANDLE_VALUE;
}

}  // namespace

// Only a box needs the window system; a console or a file does not.
std::unique_ptr<QCoreApplication> MakeTextOnlyApplication(int& argc, char* argv[]) {
  if (SomewhereToWrite()) return std::make_unique<QCoreApplication>(argc, argv);
  return std::make_unique<QApplication>(argc, argv);
}

bool WriteText(const QString& text, bool error) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out && out != INVALID_HANDLE_VALUE) {
    // Redirected to a file or a pipe: UTF-8; a console: its own characters.
    return GetConsoleMode(out, &mode) ? ToConsole(out, text) : ToFile(out, text);
  }
  if (const HANDLE console = ParentConsole(); console != INVALID_HANDLE_VALUE) {
    // The prompt came back as the program started: the text begins on a
    // line of its own.
    return ToConsole(console, QLatin1Char('\n') + text);
  }
  ShowInABox(text, error);
  return true;
}

}  // namespace ledcfg
