// SPDX-License-Identifier: MIT
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QFile>

#include "cli/command_line.h"
#include "hall/batch_file.h"
#include "hall/frame_text.h"

namespace ledcfg::cli {

// The arguments are bytes here, UTF-8 by every current system's locale.
std::variant<QStringList, QString> CommandLineArguments(int argc, char** argv) {
  QStringList arguments;
  // Index 0 is the program's own name, so the number in the message counts from 1, as the user
  // typed the arguments.
  for (int i = 1; i < argc; ++i) {
    const QByteArrayView bytes(argv[i]);
    if (!IsUtf8(bytes)) {
      // fromUtf8 puts a replacement character for the broken bytes, so the message itself is valid
      // text.
      return QStringLiteral("argument %1 is not UTF-8 text: %2")
          .arg(i)
          .arg(QuoteInput(QString::fromUtf8(bytes)));
    }
    arguments << FromUtf8(bytes);
  }
  return arguments;
}

namespace {

// A QFile opened on a FILE* leaves the stream open when it is destroyed, so stdout and stderr
// outlive the device returned here.
std::unique_ptr<QIODevice> Opened(FILE* stream) {
  auto file = std::make_unique<QFile>();
  file->open(stream, QIODevice::WriteOnly);
  return file;
}

}  // namespace

std::unique_ptr<QIODevice> StandardOutput() { return Opened(stdout); }

std::unique_ptr<QIODevice> StandardError() { return Opened(stderr); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO); }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO); }

int StandardErrorColumns() {
  winsize size{};
  // The call fails when standard error is no terminal, and 0 then stands for "not told".
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// The escape clears from the cursor to the end of the line, whatever the width, so the parameter
// goes unused.
QString LineClearing(int) { return QStringLiteral("\r\x1b[K"); }

void TakeBrokenPipesAsErrors() { signal(SIGPIPE, SIG_IGN); }

// Line ends are written as they are here.
void WriteStandardOutputAsIs() {}

}  // namespace ledcfg::cli
