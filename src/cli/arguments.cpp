// SPDX-License-Identifier: MIT
#include "cli/arguments.h"

#include "cli/frame_text.h"
#include "protocol/text_payload.h"

namespace ledcfg::cli {
namespace {

// An option as written: "--name" or "--name=value"; "-x" is no option but -h.
struct OptionWord {
  QString name;
  // Absent when no '=' was written. "--name=" gives a present but empty value, so the next word is
  // not taken for it.
  std::optional<QString> value;
};

// Nothing comes back for a lone "-" or a word without a dash, which the caller then treats as an
// operand. "-x" does come back, named "x", and ParseArguments refuses it for its single dash.
std::optional<OptionWord> ReadOptionWord(const QString& word) {
  if (word.size() < 2 || word[0] != u'-') return std::nullopt;
  const QString rest = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
  // The first '=' divides the word, so "--name=a=b" gives the value "a=b".
  const qsizetype equals = rest.indexOf(QLatin1Char('='));
  if (equals < 0) return OptionWord{rest, std::nullopt};
  return OptionWord{rest.left(equals), rest.mid(equals + 1)};
}

const OptionSpec* ProgramOption(const ProgramSpec& program, const QString& name) {
  for (const OptionSpec& option : program.options) {
    if (name == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

const FieldSpec* CommandOption(const CommandSpec* command, const QString& name) {
  // With no command yet there is no field to find, which lets the parser ask before the command
  // word has come.
  if (!command) return nullptr;
  for (Field field : command->fields) {
    if (name == QLatin1String(SpecOf(field).option)) return &SpecOf(field);
  }
  return nullptr;
}

// Whether some command has a field of that option's name: given before the
// command word, it waits until the command is known.
bool AnyCommandOption(const QString& name) {
  for (const CommandSpec& command : Commands()) {
    if (CommandOption(&command, name)) return true;
  }
  return false;
}

// A command by its word, or by its letter as the help shows it ('S').
const CommandSpec* CommandNamed(const QString& word) {
  if (const CommandSpec* command = CommandOfWord(word)) return command;
  // The bound keeps the cast to char from dropping bits: U+0153 would otherwise become 0x53 and
  // pass for 'S'.
  return word.size() == 1 && word[0].unicode() < 0x80 ? CommandOfLetter(char(word[0].unicode()))
                                                      : nullptr;
}

}  // namespace

QStringList ChoicesOf(Field field) { return Texts(SpecOf(field).words); }

// Reads the words once from left to right and returns the first problem as text. Only names,
// missing values and fixed choices are judged here; required fields and the building of the frame
// are left to CheckCommand. Asking for help does not end the reading, so a later mistake is still
// returned.
std::variant<Arguments, QString> ParseArguments(const ProgramSpec& program,
                                                const QStringList& arguments) {
  Arguments parsed;
  QStringList seen;
  // Field options given before the command word, in their order.
  struct Waiting {
    QString word;
    QString name;
    QString value;
  };
  QList<Waiting> waiting;
  auto set_field = [&parsed](const FieldSpec& field, const QString& name,
                             QString value) -> std::optional<QString> {
    const QStringList choices = ChoicesOf(field.field);
    if (!choices.isEmpty()) {
      // A choice is compared and kept trimmed; a field without fixed choices keeps its value as
      // written.
      value = TrimmedField(value).toString();
      if (!choices.contains(value)) {
        return QStringLiteral("--%1 must be one of %2")
            .arg(name, choices.join(QStringLiteral(", ")));
      }
    }
    parsed.fields[field.field] = value;
    // The fields also hold start-up values, so this list is what tells CheckCommand which ones the
    // user gave.
    parsed.given << field.field;
    return std::nullopt;
  };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
      parsed.help = true;
      continue;
    }
    const std::optional<OptionWord> option = ReadOptionWord(word);
    if (!option) {
      switch (program.operands) {
        case Operands::kCommand:
          // This leaves only the switch and falls to the error below it: a second command word is
          // refused.
          if (parsed.command) break;
          parsed.command = CommandNamed(word);
          if (!parsed.command) return QStringLiteral("unknown command %1").arg(QuoteInput(word));
          // This replaces every field at once. A value stored before the command word would be
          // lost, which is why early field options wait until the loop is over.
          parsed.fields = StartUpFields();
          continue;
        case Operands::kHex:
        case Operands::kShell:
          parsed.operands << word;
          continue;
        case Operands::kNone:
          break;
      }
      return QStringLiteral("unexpected argument %1").arg(QuoteInput(word));
    }
    // Only -h is short; anything else with one dash is no option of ours.
    const bool long_option = word.startsWith(QLatin1String("--"));
    // The program's own option is looked up first and wins over a command's field of the same
    // name.
    const OptionSpec* own = long_option ? ProgramOption(program, option->name) : nullptr;
    const FieldSpec* field =
        long_option && !own ? CommandOption(parsed.command, option->name) : nullptr;
    const bool waits = long_option && !own && !field && !parsed.command &&
                       program.operands == Operands::kCommand && AnyCommandOption(option->name);
    if (!own && !field && !waits) {
      return QStringLiteral("unknown option %1 for %2")
          .arg(QuoteInput(word),
               QLatin1String(parsed.command ? parsed.command->word : program.name));
    }
    const QString name = option->name;
    // One list serves program options, fields and waiting options, so a repeat is caught across
    // the command word and in either spelling, "--name 1" or "--name=2".
    if (seen.contains(name)) return QStringLiteral("--%1 is given twice").arg(name);
    seen << name;
    if (own && own->values == Values::kNone) {
      if (option->value) return QStringLiteral("--%1 takes no value").arg(name);
      parsed.options.insert(name, QString());
      continue;
    }
    // A value is the next word as it stands; only a text may look like an
    // option's name, so that a forgotten value never swallows the next option.
    const bool text = field && field->kind == FieldKind::kText;
    QString value;
    // A value joined by '=' is taken whatever it looks like, even empty or starting with dashes.
    if (option->value) {
      value = *option->value;
    } else if (i + 1 < arguments.size() &&
               (text || !arguments[i + 1].startsWith(QLatin1String("--")))) {
      // Stepping past the value keeps the loop from reading it again as an option or operand. A
      // single dash is let through, so "-5" reaches the field's own check.
      value = arguments[++i];
    } else {
      return QStringLiteral("missing value for --%1").arg(name);
    }
    if (own) {
      parsed.options.insert(name, value);
    } else if (waits) {
      waiting.append({word, name, value});
    } else if (const std::optional<QString> problem = set_field(*field, name, value)) {
      return *problem;
    }
  }
  // The command is now known if one was given at all. Each early option gets the same choice check
  // as a later one, and is refused under the command's name when that command has no such field,
  // or under the program's name when there is no command.
  for (const Waiting& early : waiting) {
    const FieldSpec* field = CommandOption(parsed.command, early.name);
    if (!field) {
      return QStringLiteral("unknown option %1 for %2")
          .arg(QuoteInput(early.word),
               QLatin1String(parsed.command ? parsed.command->word : program.name));
    }
    if (const std::optional<QString> problem = set_field(*field, early.name, early.value)) {
      return *problem;
    }
  }
  return parsed;
}

// Turns parsed arguments into a built command or the text of the first problem. Missing fields are
// reported before any value is checked.
std::variant<CheckedCommand, QString> CheckCommand(const Arguments& arguments) {
  if (!arguments.command) return QStringLiteral("no command given");
  const CommandSpec& entry = *arguments.command;
  for (Field field : entry.fields) {
    // A start-up field already has a value from StartUpFields, so only the others must be given.
    if (!SpecOf(field).start_up && !arguments.given.contains(field)) {
      return QStringLiteral("--%1 is required for %2")
          .arg(QLatin1String(SpecOf(field).option), QLatin1String(entry.word));
    }
  }
  // The window lists the channels a master module holds; one outside them
  // would be taken by no module, and the answer would read as a fault.
  if (entry.command == Command::kMasterWrite) {
    const std::optional<int> channel =
        CheckNumber(Field::kChannel, arguments.fields[Field::kChannel]);
    // An empty channel result is passed over here and left for BuildCommand to judge.
    if (channel && (*channel < kMasterChannelLo || *channel > kMasterChannelHi)) {
      return QStringLiteral(
                 "--channel must be %1 to %2 for master-write: a master module holds "
                 "no other channel")
          .arg(kMasterChannelLo)
          .arg(kMasterChannelHi);
    }
  }
  CommandResult result = BuildCommand(entry.command, arguments.fields);
  if (const auto* error = std::get_if<CommandError>(&result)) {
    // Only a text that is too long gets its size and the limit added, measured on the field the
    // error names; other errors keep their plain wording.
    if (error->kind != CommandError::Kind::kTextTooLong) return ErrorText(*error);
    return ErrorText(*error) + QStringLiteral(" (the text takes %1 bytes in its frame, at most %2)")
                                   .arg(TextPayloadSize(arguments.fields[error->field]))
                                   .arg(kMaxTextPayload);
  }
  return CheckedCommand{entry.command, arguments.fields, std::move(std::get<BuiltCommand>(result))};
}

}  // namespace ledcfg::cli
