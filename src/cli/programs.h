// SPDX-License-Identifier: MIT
// The programs of ledcfg-cli and their options, one table: the parser, the
// help texts, the man page and the bash completion are all made from it.
#pragma once

#include <QStringView>
#include <span>

#include "hall/arguments.h"

namespace ledcfg::cli {

// 0: all went as asked; 1: the line or the output failed, or a frame read
// back bad; 2: the words given were wrong, and nothing was sent.
enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

enum class Program {
  kFrame,
  kSend,
  kCheck,
  kDecode,
  kPorts,
  kSimulate,
  kMonitor,
  kCompletion,
};

struct ProgramSpec {
  Program program;
  const char* name;
  const char* summary;                 // in the list of programs
  std::span<const char* const> usage;  // each after "Usage: ledcfg-cli "
  const char* about;                   // after the usage
  std::span<const OptionSpec> options;
  Operands operands;
  const char* notes = nullptr;  // after the options
  Grammar grammar() const { return {name, options, operands}; }
};

// The program's words, by its row.
[[nodiscard]] inline std::variant<Arguments, QString> ParseArguments(const ProgramSpec& program,
                                                                     const QStringList& arguments) {
  return ledcfg::ParseArguments(program.grammar(), arguments);
}

// The programs in the order the help lists them.
std::span<const ProgramSpec> Programs();
const ProgramSpec& SpecOf(Program program);
const ProgramSpec* ProgramNamed(QStringView name);

// The shells a completion script is written for.
std::span<const char* const> Shells();
// The encodings a batch file may be given in, as --encoding names them.
std::span<const char* const> Encodings();
// send's options that serve only a file of commands, not one command.
std::span<const char* const> FileOnlyOptions();

}  // namespace ledcfg::cli
