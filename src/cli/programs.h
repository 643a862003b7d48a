// SPDX-License-Identifier: MIT
// The programs of ledcfg-cli and their options, one table: the parser, the
// help texts, the man page and the bash completion are all made from it.
#pragma once

#include <QStringView>
#include <span>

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
  kLine,
};

// What an option's value is, for its check and its completion.
enum class Values {
  kNone,    // a flag
  kText,    // any word
  kNumber,  // decimal digits
  kFile,
  kPort,
  kChoice,   // one of `choices`
  kCommand,  // a command's word
};

// The help texts of the table name the program's times as {reply} (the
// master module's answer), {gap} (between the frames of a file), {silence}
// (that ends a frame) and {answer} (what check waits for): the help fills in
// the constants, so that a text never says another time than the program
// keeps.
struct OptionSpec {
  const char* name;        // --name
  const char* value_name;  // in the help: --name VALUE; null for a flag
  const char* help;
  Values values;
  std::span<const char* const> choices = {};
};

// What a program takes besides its options.
enum class Operands {
  kNone,
  kCommand,  // a command word, and its fields as options
  kHex,      // hex bytes, or nothing to read standard input
  kShell,    // the one shell a completion script is written for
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
};

// The programs in the order the help lists them; the line of a batch file,
// which takes a command and --yes, is not among them.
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
