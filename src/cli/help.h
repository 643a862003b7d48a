// SPDX-License-Identifier: MIT
// The help of ledcfg-cli, made from the program table and the command table,
// so that what --help and the man page say is what the parser takes.
#pragma once

#include <QString>

#include "cli/programs.h"
#include "protocol/commands.h"

namespace ledcfg::cli {

// ledcfg-cli with no program, or --help.
QString MainUsage();

// PROGRAM --help; frame and send list the commands too.
QString ProgramHelp(const ProgramSpec& program);

// frame COMMAND --help: its fields, their values and their start-up values.
QString CommandHelp(const CommandSpec& command);

// What an option of a command says in the help: "target address 0-255 (当前屏号)".
QString FieldHelp(Field field);

}  // namespace ledcfg::cli
