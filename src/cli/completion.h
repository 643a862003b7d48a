// SPDX-License-Identifier: MIT
// The bash completion of ledcfg-cli, made from the program table, the
// command table and the vocabulary: programs, their options, the command
// words and their fields, and the words each field takes.
#pragma once

#include <QString>

namespace ledcfg::cli {

QString BashCompletion();

}  // namespace ledcfg::cli
