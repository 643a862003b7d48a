// SPDX-License-Identifier: MIT
// One reading of words for every program of the command line and for a
// line of a hall's batch file: options as --name VALUE or --name=VALUE, each
// at most once, anywhere among the other words; for frame, send and a line a
// command word whose fields are options too.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <variant>

#include "protocol/commands.h"

namespace ledcfg {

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

// The help texts of the program table name the program's times as {reply} (the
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

// The words one reading takes: a program's, or a line's of a batch file.
struct Grammar {
  const char* name;  // in messages: "unknown option --x for send"
  std::span<const OptionSpec> options;
  Operands operands;
};

struct Arguments {
  bool help = false;                // --help or -h where an option may stand
  QHash<QString, QString> options;  // the program's own, by name; empty for a flag
  const CommandSpec* command = nullptr;
  CommandFields fields;  // the command's: the start-up values, then those given
  QList<Field> given;    // the command's fields that were given
  QStringList operands;  // hex words, a shell
  bool Has(const char* name) const { return options.contains(QLatin1String(name)); }
  QString Value(const char* name) const { return options.value(QLatin1String(name)); }
};

// The message for the first thing wrong, where there is one.
[[nodiscard]] std::variant<Arguments, QString> ParseArguments(const Grammar& program,
                                                              const QStringList& arguments);

// The command's field that an option of that name sets, if it has one.
const FieldSpec* CommandOption(const CommandSpec* command, QStringView name);
// Whether some command has a field of that option's name (a field option
// given before the command word waits until the command is known).
bool AnyCommandOption(QStringView name);
// A command by its word, or by its letter as the help shows it ('S').
const CommandSpec* CommandNamed(QStringView word);

// What the operator may type for a field: its words, or empty for any text.
QStringList ChoicesOf(Field field);

// The field's value given, as its option or a sheet's cell gives it: a
// word among the field's words (white space around it aside); or what is
// wrong with it.
std::optional<QString> GiveField(Arguments& arguments, const FieldSpec& field, QString value);

// The frame of the command the arguments give, every field checked: or the
// message for the first that is wrong, in the window's words where it has them.
struct CheckedCommand {
  Command command;
  CommandFields fields;
  BuiltCommand built;
};
// `bad_field`, where given, is set to the field the message is about.
[[nodiscard]] std::variant<CheckedCommand, QString> CheckCommand(
    const Arguments& arguments, std::optional<Field>* bad_field = nullptr);

}  // namespace ledcfg
