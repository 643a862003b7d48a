// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

#include "cli/command_line.h"
#include "hall/batch_file.h"
#include "hall/frame_text.h"

namespace ledcfg::cli {

// Windows gives the arguments as UTF-16, which Qt takes from the system
// itself; only half a character can be wrong in it.
std::variant<QStringList, QString> CommandLineArguments(int, char**) {
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (HoldsLoneSurrogate(arguments[i])) {
      return QStringLiteral("argument %1 is not valid text (half a character): %2")
          .arg(i + 1)
          .arg(QuoteInput(arguments[i]));
    }
  }
  return arguments;
}

namespace {

// A console, written in its own characters: the UTF-8 that the program
// writes is decoded, a character split between two writes included, and
// handed to the console as UTF-16.
class Console : public QIODevice {
 public:
  explicit Console(HANDLE handle) : handle_(handle) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const QString text = decoder_.decode(QByteArrayView(data, size));
    const std::wstring wide = text.toStdWString();
    DWORD written = 0;
    if (!wide.empty() &&
        (!WriteConsoleW(handle_, wide.data(), DWORD(wide.size()), &written, nullptr) ||
         written != wide.size())) {
      return -1;
    }
    return size;
  }

 private:
  HANDLE handle_;
  QStringDecoder decoder_{QStringDecoder::Utf8};
};

std::unique_ptr<QIODevice> Opened(DWORD which, FILE* stream) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    // The progress line is rewritten in place with the terminal's escapes,
    // which Windows 10 consoles take once asked to.
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return std::make_unique<Console>(handle);
  }
  auto file = std::make_unique<QFile>();
  file->open(stream, QIODevice::WriteOnly);
  return file;
}

}  // namespace

std::unique_ptr<QIODevice> StandardOutput() { return Opened(STD_OUTPUT_HANDLE, stdout); }

std::unique_ptr<QIODevice> StandardError() { return Opened(STD_ERROR_HANDLE, stderr); }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)); }

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)); }

int StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// A console without virtual-terminal mode shows an escape as it is: the
// line is cleared with spaces, one short of the width, which would wrap.
QString LineClearing(int columns) {
  const int width = columns > 1 ? columns - 1 : 79;
  return u'\r' + QString(width, u' ') + u'\r';
}

void WriteStandardOutputAsIs() {
  fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

// A closed pipe is already a failed write on Windows.
void TakeBrokenPipesAsErrors() {}

}  // namespace ledcfg::cli
