// SPDX-License-Identifier: MIT
// One reading of the command line for every program, by its row of the
// program table: options as --name VALUE or --name=VALUE, each at most once,
// anywhere among the program's other words; for frame and send (and a line
// of a batch file) a command word whose fields are options too.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "cli/programs.h"
#include "protocol/commands.h"

namespace ledcfg::cli {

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
[[nodiscard]] std::variant<Arguments, QString> ParseArguments(const ProgramSpec& program,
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

}  // namespace ledcfg::cli
