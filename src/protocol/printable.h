// SPDX-License-Identifier: MIT
// Text from outside the program (what an adapter says of itself, a file's
// name, a device server's words, a text off the bus) as it may be shown on
// a terminal or in a box: data, never commands to the terminal. Control
// characters, and with them every escape sequence, show as \x1B; the
// characters that turn text around or hide it (bidirectional overrides,
// zero-width marks) as \u202E. A backslash stays itself: Windows paths
// are full of them.
#pragma once

#include <QString>

namespace ledcfg {

QString Printable(const QString& text);

}  // namespace ledcfg
