// The command words of the command line and their field options, read into
// the same fields the window reads from its controls.
#pragma once

#include <QString>
#include <QStringList>
#include <variant>

#include "protocol/command.h"

namespace ledcfg::cli {

struct CommandLine {
  Command command;
  CommandFields fields;
};

// The window's values after start-up; the volume has none and must be given.
CommandFields StartUpFields();

// "channel --address 1 --channel 23": the command, or the message saying what is wrong.
std::variant<CommandLine, QString> ParseCommandWords(const QStringList& words);

// The command word of a command, as typed.
QString WordOf(Command command);

// Every command word with its options, for --help.
QString CommandWordsHelp();

// Whether `words` ask for help on a command word; the text when they do.
std::optional<QString> CommandHelp(const QStringList& words);

}  // namespace ledcfg::cli
