// The command words of the command line and their field options, read into
// the same fields the window reads from its controls.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "protocol/command.h"

namespace ledcfg::cli {

struct CommandLine {
  Command command;
  CommandFields fields;
};

// The window's values after start-up; the volume has none and must be given.
CommandFields StartUpFields();

struct CheckedCommand {
  CommandLine line;
  BuiltCommand built;
};

// "channel --address 1 --channel 23", parsed and every field checked, the frame built: or the
// message for the first thing wrong, in the window's words where the window has them.
std::variant<CheckedCommand, QString> CheckCommandWords(const QStringList& words);

// The command word of a command, as typed.
QString WordOf(Command command);

// Every command word with its options, for --help.
QString CommandWordsHelp();

// Whether `words` ask for help on a command word; the text when they do.
std::optional<QString> CommandHelp(const QStringList& words);

// A bash completion script for ledcfg-cli: the programs with their own
// options (`programs`: "send" -> "--port --file ..."), the command words of
// frame and send with theirs, and the choice words of each option.
QString BashCompletion(const QList<std::pair<QString, QString>>& programs);

// Takes the program's own options out of `arguments`, wherever they stand
// between the command's words: `valued` ones with their value, `flags`
// without, each at most once, into `values`. What is left are the command's
// words, its options' values untouched, or the message for what is wrong.
std::variant<QStringList, QString> TakeOptions(const QStringList& arguments,
                                               const QStringList& valued, const QStringList& flags,
                                               QHash<QString, QString>& values);

}  // namespace ledcfg::cli
