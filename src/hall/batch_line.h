// SPDX-License-Identifier: MIT
// A line of a batch file as a command: its words parsed and its fields
// checked, exactly as the same words on the command line would be.
#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "hall/arguments.h"
#include "hall/batch_file.h"

namespace ledcfg {

// A line's words: a command, its fields, and --yes for that line's frame.
const Grammar& LineGrammar();

// The command, or the message for what is wrong, which quotes the line; an
// empty message for a line with no command (a comment, an empty line).
// `yes`: broadcasts are confirmed for the whole file.
[[nodiscard]] std::variant<CheckedCommand, QString> CheckLine(const BatchLine& line, bool yes);

// A broadcast of 'C', 'L' or 'A' needs --yes; the question when it is missing.
std::optional<QString> UnconfirmedBroadcast(const CheckedCommand& command, bool yes);

}  // namespace ledcfg
