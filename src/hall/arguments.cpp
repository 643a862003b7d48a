// SPDX-License-Identifier: MIT
#include "hall/arguments.h"

#include "hall/frame_text.h"
#include "protocol/text_payload.h"

namespace ledcfg {
namespace {

// An option as written: "--name" or "--name=value"; "-x" is no option but -h.
struct OptionWord {
  QString name;
  std::optional<QString> value;
};

// Cuts at the first '=', so "--text=a=b" is the name text with the value "a=b", and "--text=" has
// an empty value, which is not the same as none. A lone "-" is too short to be an option and goes
// on as an operand.
std::optional<OptionWord> ReadOptionWord(const QString& word) {
  if (word.size() < 2 || word[0] != u'-') return std::nullopt;
  // One dash is cut off as well, so that "-x" reaches Option() and is refused there as unknown,
  // not taken as an operand.
  const QString rest = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
  const qsizetype equals = rest.indexOf(QLatin1Char('='));
  if (equals < 0) return OptionWord{rest, std::nullopt};
  return OptionWord{rest.left(equals), rest.mid(equals + 1)};
}

const OptionSpec* ProgramOption(const Grammar& program, const QString& name) {
  for (const OptionSpec& option : program.options) {
    if (name == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

}  // namespace

// A null command has no fields: until the command word is read nothing is found here, and Option()
// turns to AnyCommandOption().
const FieldSpec* CommandOption(const CommandSpec* command, QStringView name) {
  if (!command) return nullptr;
  for (Field field : command->fields) {
    if (name == QLatin1String(SpecOf(field).option)) return &SpecOf(field);
  }
  return nullptr;
}

bool AnyCommandOption(QStringView name) {
  for (const CommandSpec& command : Commands()) {
    if (CommandOption(&command, name)) return true;
  }
  return false;
}

const CommandSpec* CommandNamed(QStringView word) {
  // A letter is itself ('A' is not 'a'); a word in any case, as a
  // spreadsheet capitalises it (Window-Name, Display).
  if (word.size() == 1) {
    // CommandOfLetter() takes a char, so a character beyond ASCII is refused before the cast could
    // make another letter of it: U+0153 would be cut to 0x53, which is 'S'.
    return word[0].unicode() < 0x80 ? CommandOfLetter(char(word[0].unicode())) : nullptr;
  }
  return CommandOfWord(word.toString().toLower());
}

QStringList ChoicesOf(Field field) { return Texts(SpecOf(field).words); }

// Only a field with a list of words is checked here; another value goes in as it stands, until
// CheckCommand() builds the frame. A refused value leaves `arguments` as it was.
std::optional<QString> GiveField(Arguments& arguments, const FieldSpec& field, QString value) {
  const QStringList choices = ChoicesOf(field.field);
  if (!choices.isEmpty()) {
    value = TrimmedField(value).toString();
    if (!choices.contains(value)) {
      return QStringLiteral("--%1 must be one of %2")
          .arg(QLatin1String(field.option), choices.join(QStringLiteral(", ")));
    }
  }
  arguments.fields[field.field] = value;
  // CheckCommand() needs this list to know whether a field without a start-up value was given.
  arguments.given << field.field;
  return std::nullopt;
}

namespace {

// One reading of a program's arguments, word by word.
class Parser {
 public:
  Parser(const Grammar& program, const QStringList& arguments)
      : program_(program), arguments_(arguments) {}

  std::variant<Arguments, QString> Parse() {
    // i_ is a member because NextValue() moves it past the word it takes as a value, so that this
    // loop does not read that word again.
    for (i_ = 0; i_ < arguments_.size(); ++i_) {
      const QString& word = arguments_[i_];
      // Help does not end the reading: a later mistake is still returned in its place.
      if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
        parsed_.help = true;
        continue;
      }
      const std::optional<OptionWord> option = ReadOptionWord(word);
      const std::optional<QString> problem = option ? Option(word, *option) : Operand(word);
      if (problem) return *problem;
    }
    // Field options given before the command word, now that it is known.
    for (const Waiting& early : waiting_) {
      const FieldSpec* field = CommandOption(parsed_.command, early.name);
      if (!field) return UnknownOption(early.word);
      if (const std::optional<QString> problem = GiveField(parsed_, *field, early.value)) {
        return *problem;
      }
    }
    return parsed_;
  }

 private:
  struct Waiting {
    QString word;
    QString name;
    QString value;
  };

  std::optional<QString> Operand(const QString& word) {
    switch (program_.operands) {
      case Operands::kCommand:
        // A second command word leaves the switch and ends as an unexpected argument.
        if (parsed_.command) break;
        parsed_.command = CommandNamed(word);
        if (!parsed_.command) return QStringLiteral("unknown command %1").arg(QuoteInput(word));
        // This replaces all the fields, so it must come before any GiveField(), whose values then
        // overwrite the start-up ones.
        parsed_.fields = StartUpFields();
        return std::nullopt;
      case Operands::kHex:
      case Operands::kShell:
        parsed_.operands << word;
        return std::nullopt;
      case Operands::kNone:
        break;
    }
    return QStringLiteral("unexpected argument %1").arg(QuoteInput(word));
  }

  std::optional<QString> Option(const QString& word, const OptionWord& option) {
    // Only -h is short; anything else with one dash is no option of ours.
    const bool long_option = word.startsWith(QLatin1String("--"));
    // The program's own option wins over a command's field of the same name, as the field is
    // looked up only where this finds nothing.
    const OptionSpec* own = long_option ? ProgramOption(program_, option.name) : nullptr;
    const FieldSpec* field =
        long_option && !own ? CommandOption(parsed_.command, option.name) : nullptr;
    // Once the command word is read nothing waits any more: a name must then be the program's or
    // that command's own.
    const bool waits = long_option && !own && !field && !parsed_.command &&
                       program_.operands == Operands::kCommand && AnyCommandOption(option.name);
    if (!own && !field && !waits) return UnknownOption(word);
    const QString& name = option.name;
    if (seen_.contains(name)) return QStringLiteral("--%1 is given twice").arg(name);
    seen_ << name;
    if (own && own->values == Values::kNone) {
      // Even "--name=" is refused for a flag, since its empty value is still a value.
      if (option.value) return QStringLiteral("--%1 takes no value").arg(name);
      parsed_.options.insert(name, QString());
      return std::nullopt;
    }
    // A waiting option has no field yet and so counts as no text: a value of its that begins with
    // "--" must be written as --name=value.
    const std::optional<QString> value =
        option.value ? option.value : NextValue(field && field->kind == FieldKind::kText);
    if (!value) return QStringLiteral("missing value for --%1").arg(name);
    if (own) {
      parsed_.options.insert(name, *value);
    } else if (waits) {
      waiting_.append({word, name, *value});
    } else {
      return GiveField(parsed_, *field, *value);
    }
    return std::nullopt;
  }

  // A value is the next word as it stands; only a text may look like an
  // option's name, so that a forgotten value never swallows the next option.
  std::optional<QString> NextValue(bool text) {
    if (i_ + 1 >= arguments_.size()) return std::nullopt;
    if (!text && arguments_[i_ + 1].startsWith(QLatin1String("--"))) return std::nullopt;
    return arguments_[++i_];
  }

  QString UnknownOption(const QString& word) const {
    // Both texts go into one arg() call, which fills them in together, so a "%2" in the word typed
    // stays as it is.
    return QStringLiteral("unknown option %1 for %2")
        .arg(QuoteInput(word),
             QLatin1String(parsed_.command ? parsed_.command->word : program_.name));
  }

  // References, not copies: the caller's grammar and words must outlive the parser, which
  // ParseArguments() makes and drops within one call.
  const Grammar& program_;
  const QStringList& arguments_;
  qsizetype i_ = 0;
  Arguments parsed_;
  QStringList seen_;
  QList<Waiting> waiting_;
};

}  // namespace

std::variant<Arguments, QString> ParseArguments(const Grammar& program,
                                                const QStringList& arguments) {
  return Parser(program, arguments).Parse();
}

std::variant<CheckedCommand, QString> CheckCommand(const Arguments& arguments,
                                                   std::optional<Field>* bad_field) {
  if (!arguments.command) return QStringLiteral("no command given");
  auto about = [bad_field](Field field) {
    if (bad_field) *bad_field = field;
  };
  const CommandSpec& entry = *arguments.command;
  for (Field field : entry.fields) {
    // What counts is that the field was given, not what it holds: "--name=" passes here with an
    // empty value.
    if (!SpecOf(field).start_up && !arguments.given.contains(field)) {
      about(field);
      return QStringLiteral("--%1 is required for %2")
          .arg(QLatin1String(SpecOf(field).option), QLatin1String(entry.word));
    }
  }
  CommandResult result = BuildCommand(entry.command, arguments.fields);
  if (const auto* error = std::get_if<CommandError>(&result)) {
    about(error->field);
    if (error->kind != CommandError::Kind::kTextTooLong) return ErrorText(*error);
    // The arg() calls work on the added text alone, so a '%' in the first message is left as it
    // is.
    return ErrorText(*error) + QStringLiteral(" (the text takes %1 bytes in its frame, at most %2)")
                                   .arg(TextPayloadSize(arguments.fields[error->field]))
                                   .arg(kMaxTextPayload);
  }
  return CheckedCommand{entry.command, arguments.fields, std::move(std::get<BuiltCommand>(result))};
}

}  // namespace ledcfg
