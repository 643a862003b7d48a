// SPDX-License-Identifier: MIT
#include "cli/completion.h"

#include <QStringList>

#include "cli/arguments.h"
#include "cli/programs.h"
#include "protocol/commands.h"

namespace ledcfg::cli {
namespace {

QString Option(const char* name) { return QStringLiteral("--") + QLatin1String(name); }

// What the value of each option is, as "kind words...": one case a line.
QString ValueCases() {
  QString cases;
  for (const ProgramSpec& program : Programs()) {
    for (const OptionSpec& option : program.options) {
      QString kind;
      switch (option.values) {
        case Values::kNone:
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
        case Values::kText:
        case Values::kNumber:
          kind = QStringLiteral("any");
          break;
      }
      cases += QStringLiteral("    %1:%2) echo \"%3\" ;;\n")
                   .arg(QLatin1String(program.name), Option(option.name), kind);
    }
  }
  // The fields of every command: one name, one kind of value, whichever command.
  QStringList seen;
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
    cases += QStringLiteral("      %1) words+=\" %2\" ;;\n")
                 .arg(QLatin1String(command.word), options.join(u' '));
  }
  return cases;
}

// Options that serve only a file of commands, not a command of one's own.
QString FileOnlyOptions() {
  QStringList options;
  for (const char* name : {"file", "encoding", "keep-going"}) options << Option(name);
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
  return QStringLiteral(
             "# bash completion for ledcfg-cli, written by 'ledcfg-cli completion bash'\n"
             "_ledcfg_cli_value() {  # what the value of option $2 of program $1 is\n"
             "  case $1:$2 in\n"
             "%1"
             "  esac\n"
             "}\n"
             "_ledcfg_cli_files() {\n"
             "  compopt -o filenames 2>/dev/null\n"
             "  local file\n"
             "  while IFS= read -r file; do COMPREPLY+=(\"$file\"); done < <(compgen -f -- "
             "\"$1\")\n"
             "}\n"
             "_ledcfg_cli() {\n"
             "  local cur=${COMP_WORDS[COMP_CWORD]} program=${COMP_WORDS[1]}\n"
             "  local command= operand= expect= given=' ' words= word kind i\n"
             "  COMPREPLY=()\n"
             "  if ((COMP_CWORD == 1)); then\n"
             "    words=\"%2\"\n"
             "  else\n"
             "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
             "      word=${COMP_WORDS[i]}\n"
             "      if [[ -n $expect ]]; then expect=; continue; fi\n"
             "      case $word in\n"
             "        --*=*) given+=\"${word%%=*} \" ;;\n"
             "        --*) given+=\"$word \"\n"
             "          [[ -n $(_ledcfg_cli_value \"$program\" \"$word\") ]] && expect=$word ;;\n"
             "        *) if [[ -z $command && ( $program == frame || $program == send ) ]]; then\n"
             "             command=$word\n"
             "           else\n"
             "             operand=$word\n"
             "           fi ;;\n"
             "      esac\n"
             "    done\n"
             "    if [[ -n $expect ]]; then\n"
             "      kind=$(_ledcfg_cli_value \"$program\" \"$expect\")\n"
             "      case $kind in\n"
             "        port) words=\"COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8\"; _ledcfg_cli_files "
             "\"$cur\" ;;\n"
             "        file) _ledcfg_cli_files \"$cur\"; return ;;\n"
             "        words\\ *) words=${kind#words } ;;\n"
             "        *) return ;;\n"
             "      esac\n"
             "    else\n"
             "      case $program in\n"
             "%3"
             "        *) return ;;\n"
             "      esac\n"
             "      if [[ $program == frame || $program == send ]]; then\n"
             "        if [[ -n $command ]]; then\n"
             "          for word in %4; do words=${words/$word/}; done\n"
             "          case $command in\n"
             "%5"
             "          esac\n"
             "        elif [[ $given != *' --file '* ]]; then\n"
             "          words+=\" %6\"\n"
             "        fi\n"
             "      elif [[ $program == completion && -z $operand ]]; then\n"
             "        words=\"%7\"\n"
             "      fi\n"
             "      for word in $given; do words=\" $words \"; words=${words/ $word / }; done\n"
             "    fi\n"
             "  fi\n"
             "  while IFS= read -r word; do COMPREPLY+=(\"$word\"); done < <(compgen -W \"$words\" "
             "-- \"$cur\")\n"
             "}\n"
             "complete -F _ledcfg_cli ledcfg-cli\n")
      .arg(ValueCases(), programs.join(u' '), ProgramCases(), FileOnlyOptions(), CommandCases(),
           commands.join(u' '), shells.join(u' '));
}

}  // namespace ledcfg::cli
