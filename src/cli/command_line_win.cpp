// SPDX-License-Identifier: MIT
#include <io.h>
#include <stdio.h>

#include <QCoreApplication>

#include "cli/command_line.h"
#include "cli/frame_text.h"

namespace ledcfg::cli {

// Windows gives the arguments as UTF-16, which Qt takes from the system
// itself; only half a character can be wrong in it.
std::variant<QStringList, QString> CommandLineArguments(int, char**) {
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    for (qsizetype k = 0; k < argument.size(); ++k) {
      if (argument[k].isHighSurrogate() && k + 1 < argument.size() &&
          argument[k + 1].isLowSurrogate()) {
        ++k;
      } else if (argument[k].isSurrogate()) {
        return QStringLiteral("argument %1 is not valid text (half a character): %2")
            .arg(i + 1)
            .arg(QuoteInput(argument));
      }
    }
  }
  return arguments;
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)); }

bool StandardOutputIsTerminal() { return _isatty(_fileno(stdout)); }

// A closed pipe is already a failed write on Windows.
void TakeBrokenPipesAsErrors() {}

}  // namespace ledcfg::cli
