// SPDX-License-Identifier: MIT
// What the window's program says without its window (--help, --version, a
// usage error), one file per system: on a terminal or a redirected output
// as written text, whose failure (a full disk) is an error, and on Windows,
// started without a console, in a box of its own.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>

namespace ledcfg {

// The application for answers that need no window: on Windows one that can
// show a box, where no console may be there to take the text.
std::unique_ptr<QCoreApplication> MakeTextOnlyApplication(int& argc, char* argv[]);

// Writes `text` to standard output, or standard error when `error`; false,
// said on standard error, when it could not be written.
[[nodiscard]] bool WriteText(const QString& text, bool error);

}  // namespace ledcfg
