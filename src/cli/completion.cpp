// SPDX-License-Identifier: MIT
#include "cli/completion.h"

#include <QStringList>

#include "cli/completion_script.h"
#include "cli/programs.h"
#include "hall/arguments.h"
#include "protocol/commands.h"

namespace ledcfg::cli {
namespace {

// Renders the program, command and field tables as lines of shell `case` branches and sets them
// into a script template. One group of branches tells what kind of value an option takes, the
// others which options a program or command word offers. No state is kept: each call of
// BashCompletion builds the whole script anew from the tables.
QString Option(const char* name) { return QStringLiteral("--") + QLatin1String(name); }

// What the value of each option is, as "kind words...": one case a line.
QString ValueCases() {
  QString cases;
  for (const ProgramSpec& program : Programs()) {
    for (const OptionSpec& option : program.options) {
      QString kind;
      switch (option.values) {
        case Values::kNone:
          // This continues the loop over the options, not the switch: a flag takes no value, so it
          // gets no branch.
          continue;
        case Values::kPort:
          kind = QStringLiteral("port");
          break;
        case Values::kFile:
          kind = QStringLiteral("file");
          break;
        case Values::kChoice: {
          QStringList words;
          for (const char* choice : option.choices) words << QLatin1String(choice);
          kind = QStringLiteral("words ") + words.join(u' ');
          break;
        }
        case Values::kCommand: {
          QStringList words;
          for (const CommandSpec& command : Commands()) words << QLatin1String(command.word);
          kind = QStringLiteral("words ") + words.join(u' ');
          break;
        }
        case Values::kText:
        case Values::kNumber:
          kind = QStringLiteral("any");
          break;
      }
      // For a program `send` with an option `port` of kind kPort this gives `send:--port) echo
      // "port" ;;`.
      cases += QStringLiteral("    %1:%2) echo \"%3\" ;;\n")
                   .arg(QLatin1String(program.name), Option(option.name), kind);
    }
  }
  // The fields of every command: one name, one kind of value, whichever command.
  QStringList seen;
  // The `*:` patterns match whatever stands before the colon, and bash takes the first branch that
  // matches, so these must come after the programs' own. A name already seen is skipped, since its
  // second branch could never be reached.
  for (const FieldSpec& field : Fields()) {
    const QString name = Option(field.option);
    if (seen.contains(name)) continue;
    seen << name;
    const QStringList words = ChoicesOf(field.field);
    cases += QStringLiteral("    *:%1) echo \"%2\" ;;\n")
                 .arg(name, words.isEmpty() ? QStringLiteral("any")
                                            : QStringLiteral("words ") + words.join(u' '));
  }
  return cases;
}

QString ProgramCases() {
  QString cases;
  for (const ProgramSpec& program : Programs()) {
    QStringList options;
    for (const OptionSpec& option : program.options) options << Option(option.name);
    cases += QStringLiteral("    %1) words=\"%2\" ;;\n")
                 .arg(QLatin1String(program.name), options.join(u' '));
  }
  return cases;
}

QString CommandCases() {
  QString cases;
  for (const CommandSpec& command : Commands()) {
    QStringList options;
    for (Field field : command.fields) options << Option(SpecOf(field).option);
    // Appends where ProgramCases assigns; the space inside the quotes keeps the first option apart
    // from the words already there.
    cases += QStringLiteral("      %1) words+=\" %2\" ;;\n")
                 .arg(QLatin1String(command.word), options.join(u' '));
  }
  return cases;
}

// Options that serve only a file of commands, not a command of one's own.
QString FileOnly() {
  // `file` is added by hand, ahead of the names from the table.
  QStringList options{Option("file")};
  for (const char* name : FileOnlyOptions()) options << Option(name);
  return options.join(u' ');
}

}  // namespace

QString BashCompletion() {
  QStringList programs;
  for (const ProgramSpec& program : Programs()) programs << QLatin1String(program.name);
  QStringList commands;
  for (const CommandSpec& command : Commands()) commands << QLatin1String(command.word);
  QStringList shells;
  for (const char* shell : Shells()) shells << QLatin1String(shell);
  // The pieces fill the template's markers in ascending number, so their order here must match it.
  // One call with all of them replaces in a single pass, so a percent sign and digit inside a
  // piece is not taken for a marker, as it could be with chained calls.
  return QString::fromUtf8(kCompletionScript)
      .arg(ValueCases(), programs.join(u' '), ProgramCases(), FileOnly(), CommandCases(),
           commands.join(u' '), shells.join(u' '));
}

}  // namespace ledcfg::cli
