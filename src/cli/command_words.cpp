/*
 * Turns the words of one command, such as "channel --address 1 --channel 23", into the fields its
 * frame is built from, driven by a table of options and a table of command words that are joined
 * by option bits. ParseCommandWords does the reading both for CheckCommandWords, which goes on to
 * build the frame, and for CommandHelp, which answers only when help was asked for. Where a
 * program's own options are mixed in, TakeOptions has to run first, since the parser refuses names
 * the command does not have. The help texts and the completion script are written from the same
 * tables.
 */
#include "cli/command_words.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <array>
#include <optional>
#include <string_view>

#include "cli/frame_text.h"

namespace ledcfg::cli {
namespace {

// One bit each, so that a command's options fit in one mask: "channel" has kAddress | kChannel,
// which is 3. ParseCommandWords also marks the options already given with these bits, so no two
// options may share one.
enum Option : unsigned {
  kAddress = 1 << 0,
  kChannel = 1 << 1,
  kVolume = 1 << 2,
  kNewAddress = 1 << 3,
  kRows = 1 << 4,
  kChars = 1 << 5,
  kData = 1 << 6,
  kOe = 1 << 7,
  kMatrix = 1 << 8,
  kSpeed = 1 << 9,
  kEffect = 1 << 10,
  kBlink = 1 << 11,
  kAlign = 1 << 12,
  kText = 1 << 13,
};

// The value name is more than a label in the help: "N" and "A" make IsNumeric take the value for a
// number, which changes how the word after the option is read.
struct OptionSpec {
  Option option;
  const char* name;
  const char* value_name;
  const char16_t* description;
  // Words the window's list offers; any other is refused. Empty: not a choice.
  std::array<const char16_t*, 6> choices{};
};

// clang-format off
const std::array<OptionSpec, 14> kOptions = {{
  {kAddress,    "address",     "A", u"target address 0-255 (当前屏号); 0 is every device"},
  {kChannel,    "channel",     "N", u"wireless channel 0-99 (信道)"},
  {kVolume,     "volume",      "N", u"speaker volume 0-99 (喇叭音量), required"},
  {kNewAddress, "new-address", "N", u"new address 0-255 (修改屏号)"},
  {kRows,       "rows",        "N", u"rows 0-255 (行数)"},
  {kChars,      "chars",       "N", u"characters per row 0-255 (每行汉字数)"},
  {kData,       "data",        "D", u"data direction (数据正反向)", {u"正向", u"反向"}},
  {kOe,         "oe",          "D", u"OE direction (OE正反向)", {u"正向", u"反向"}},
  {kMatrix,     "matrix",      "M", u"dot matrix (点阵选择)", {u"16", u"24", u"32"}},
  {kSpeed,      "speed",       "S", u"movement speed (移动速度)", {u"最快", u"快", u"中", u"慢", u"最慢"}},
  {kEffect,     "effect",      "E", u"movement effect (移动效果)",
                                    {u"左移", u"上移", u"上移百叶窗", u"下移百叶窗", u"上移闪烁", u"下移闪烁"}},
  {kBlink,      "blink",       "N", u"blink count 0-9 (闪烁次数)"},
  {kAlign,      "align",       "T", u"alignment (对齐方式)", {u"上对齐", u"居中", u"下对齐"}},
  {kText,       "text",        "T", u"the text, UTF-8"},
}};

// `options` is the mask of Option bits the command accepts; an option outside it is refused as
// unknown for that command, even though another command has it.
struct WordSpec {
  const char* word;
  Command command;
  unsigned options;
  const char16_t* summary;
};

// The order here is the order in the help and in the completion. CommandWordsHelp pads the words
// to 17 columns, so one of more than 15 letters narrows the gap before its summary.
const std::array<WordSpec, 9> kWords = {{
  {"channel",         Command::kChannel,          kAddress | kChannel,               u"'C' set the channel of control cards or speakers"},
  {"volume",          Command::kVolume,           kAddress | kVolume,                u"'L' set the volume of speakers"},
  {"master-read",     Command::kMasterRead,       kChannel,                          u"'R' read the master module's channel"},
  {"master-write",    Command::kMasterWrite,      kChannel,                          u"'E' set the master module's channel"},
  {"basic",           Command::kBasicSettings,    kAddress | kNewAddress | kRows | kChars | kData | kOe | kMatrix,
                                                                                     u"'A' basic settings of a screen"},
  {"extended",        Command::kExtendedSettings, kAddress | kSpeed | kEffect | kBlink | kAlign,
                                                                                     u"'@' extended settings of a screen"},
  {"window-name",     Command::kWindowName,       kAddress | kText,                  u"'W' the window name"},
  {"initial-content", Command::kInitialContent,   kAddress | kText,                  u"'S' the initial display content"},
  {"display",         Command::kDisplayUpdate,    kAddress | kText,                  u"'D' a test display update"},
}};
// clang-format on

const WordSpec* FindWord(const QString& word) {
  // The whole word has to match, case included: "Channel" and "chan" find nothing. The result
  // points into the constant table, so it stays valid for as long as the program runs.
  for (const WordSpec& entry : kWords) {
    if (word == QLatin1String(entry.word)) return &entry;
  }
  return nullptr;
}

// Gives the place in `f` where an option's text is stored as typed, so the pointer is good only
// while `f` lives. A null result tells the caller that the option needs handling of its own.
QString* FieldFor(Option option, CommandFields& f) {
  switch (option) {
    case kAddress:
      return &f.target_address;
    case kChannel:
      return &f.channel;
    case kVolume:
      return &f.volume;
    case kNewAddress:
      return &f.new_address;
    case kRows:
      return &f.row_count;
    case kChars:
      return &f.chars_per_row;
    case kData:
      return &f.data_direction;
    case kOe:
      return &f.oe_direction;
    case kSpeed:
      return &f.move_speed;
    case kEffect:
      return &f.move_effect;
    case kBlink:
      return &f.blink_count;
    case kAlign:
      return &f.alignment;
    // The matrix is kept as a MatrixSize and not as text, and the text goes to three fields at
    // once, so neither has a single string to point to.
    case kMatrix:
    case kText:
      break;
  }
  return nullptr;
}

// Unused places of the array are null and are skipped, so an option that takes free values gives
// an empty list, which callers read as "not a choice".
QStringList ChoicesOf(const OptionSpec& entry) {
  QStringList choices;
  for (const char16_t* choice : entry.choices) {
    if (choice) choices << QString::fromUtf16(choice);
  }
  return choices;
}

// The parser filled here only lays out the help text; the words themselves are read by
// ParseCommandWords, whose rules for values differ from QCommandLineParser's.
void AddOptions(QCommandLineParser& parser, unsigned options) {
  for (const OptionSpec& entry : kOptions) {
    if (options & entry.option) {
      parser.addOption(QCommandLineOption(QString::fromLatin1(entry.name),
                                          QString::fromUtf16(entry.description),
                                          QString::fromLatin1(entry.value_name)));
    }
  }
}

// An option's name as written: "--name", "-name" or "--name=value".
struct OptionWord {
  QString name;
  // Empty when there was no '=', which sends the reader to the next word; "--text=" does hold a
  // value, the empty string.
  std::optional<QString> value;
};

// Only the first '=' divides, so "--text=a=b" is the name "text" with the value "a=b". A lone "-"
// is no option, but "-5" reads as one named "5", so a negative number has to be consumed as a
// value before it gets here.
std::optional<OptionWord> ReadOptionWord(const QString& word) {
  if (word.size() < 2 || word[0] != u'-') return std::nullopt;
  QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
  const qsizetype equals = name.indexOf(QLatin1Char('='));
  if (equals < 0) return OptionWord{name, std::nullopt};
  return OptionWord{name.left(equals), name.mid(equals + 1)};
}

// An option of another command counts as not found: "rows" is found with the mask of "basic" but
// not with that of "channel".
const OptionSpec* FindOption(const QString& name, unsigned options) {
  for (const OptionSpec& entry : kOptions) {
    if ((options & entry.option) && name == QLatin1String(entry.name)) return &entry;
  }
  return nullptr;
}

// The comparison goes through string_view because == between two char pointers would compare
// addresses and not the letters.
bool IsNumeric(const OptionSpec& option) {
  return option.value_name == std::string_view("N") || option.value_name == std::string_view("A");
}

bool IsHelp(const QString& word) {
  return word == QLatin1String("--help") || word == QLatin1String("-h");
}

// With `help` set, the fields may hold only part of what was meant, so `line` is not to be sent
// then.
struct ParsedWords {
  CommandLine line;
  bool help = false;
};

// Each option once; a value is the next word as it stands, even one that
// starts with '-', except that a number cannot be another option's name.
std::variant<ParsedWords, QString> ParseCommandWords(const QStringList& words) {
  if (words.isEmpty()) return QStringLiteral("no command given");
  const WordSpec* entry = FindWord(words.first());
  if (!entry) return QStringLiteral("unknown command %1").arg(QuoteInput(words.first()));

  // Starting from the start-up values is what makes options optional: "channel --channel 7" leaves
  // the target address at "255" and changes only the channel.
  ParsedWords parsed{{entry->command, StartUpFields()}};
  unsigned given = 0;
  for (qsizetype i = 1; i < words.size(); ++i) {
    // Seen only where an option may stand: in "display --text --help" the word has already been
    // consumed as the text. Reading goes on after it, so a mistake further along is still
    // reported.
    if (IsHelp(words[i])) {
      parsed.help = true;
      continue;
    }
    const std::optional<OptionWord> word = ReadOptionWord(words[i]);
    if (!word) return QStringLiteral("unexpected argument %1").arg(QuoteInput(words[i]));
    const OptionSpec* option = FindOption(word->name, entry->options);
    if (!option) {
      // Both texts are filled in by one call, so a "%2" typed by the user stays as it is instead
      // of being taken for the second place marker.
      return QStringLiteral("unknown option %1 for %2")
          .arg(QuoteInput(words[i]), QString::fromLatin1(entry->word));
    }
    const QString name = QString::fromLatin1(option->name);
    // The bit catches a repeat however it was written, "-rows 1" and "--rows=2" included.
    if (given & option->option) return QStringLiteral("--%1 is given twice").arg(name);
    given |= option->option;
    QString value;
    // After '=' the value is final. Otherwise the next word is taken and stepped over: "--channel
    // -5" takes "-5", while "--channel --address 1" reports a missing value, because a number
    // cannot start with "--". For "--text" even "--address" is taken as the text.
    if (word->value) {
      value = *word->value;
    } else if (i + 1 < words.size() &&
               !(IsNumeric(*option) && words[i + 1].startsWith(QLatin1String("--")))) {
      value = words[++i];
    } else {
      return QStringLiteral("missing value for --%1").arg(name);
    }
    const QStringList choices = ChoicesOf(*option);
    // The matrix is a choice and not a number here, so "--matrix --rows" takes "--rows" as its
    // value and is refused at this point with the list of words.
    if (!choices.isEmpty() && !choices.contains(value)) {
      return QStringLiteral("--%1 must be one of %2").arg(name, choices.join(QStringLiteral(", ")));
    }
    CommandFields& fields = parsed.line.fields;
    if (QString* field = FieldFor(option->option, fields)) {
      *field = value;
    } else if (option->option == kMatrix) {
      // The check against the choices has let through only "16", "24" or "32", so toInt cannot
      // fail here.
      fields.matrix_size = MatrixSize(value.toInt());
    } else {
      // Three commands have a --text, each with a field of its own. Filling all three spares the
      // parser from knowing which command it reads, as the command word already settles which
      // frame is built.
      fields.window_name_text = fields.initial_text = fields.test_text = value;
    }
  }
  return parsed;
}

}  // namespace

// Values are text, as if typed, so they go through the same checks in BuildCommand as given ones.
// The volume is left as constructed, so nothing stands in for it here.
CommandFields StartUpFields() {
  CommandFields f;
  f.target_address = QStringLiteral("255");
  f.new_address = QStringLiteral("1");
  f.row_count = QStringLiteral("1");
  f.chars_per_row = QStringLiteral("2");
  f.data_direction = QStringLiteral("正向");
  f.oe_direction = QStringLiteral("反向");
  f.matrix_size = MatrixSize::k32;
  f.move_effect = QStringLiteral("左移");
  f.move_speed = QStringLiteral("快");
  f.blink_count = QStringLiteral("5");
  f.alignment = QStringLiteral("居中");
  f.channel = QStringLiteral("23");
  f.window_name_text = QStringLiteral("01行政服务中心");
  f.initial_text = QStringLiteral("欢迎光临");
  f.test_text = QStringLiteral("测试通信协议！");
  return f;
}

// Nothing is sent from here: the result is either a message or the fields together with the frame
// built from them. Words are parsed before any field is checked, so an unknown option is reported
// ahead of a bad value.
std::variant<CheckedCommand, QString> CheckCommandWords(const QStringList& words) {
  auto parsed = ParseCommandWords(words);
  if (auto* error = std::get_if<QString>(&parsed)) return *error;
  // Help where a command is to be sent (a line of a file) is no field: the
  // command would go out with the start-up values in place of the ones meant.
  if (std::get<ParsedWords>(parsed).help) {
    return QStringLiteral("--help is not a field of %1").arg(words.first());
  }
  CommandLine& line = std::get<ParsedWords>(parsed).line;
  // The frame is built while `line` is still whole; only afterwards is it moved into the result.
  CommandResult result = BuildCommand(line.command, line.fields);
  if (const auto* error = std::get_if<CommandError>(&result)) return ErrorText(*error);
  return CheckedCommand{std::move(line), std::move(std::get<BuiltCommand>(result))};
}

// The reverse of FindWord; a command without a row in the table gives an empty string.
QString WordOf(Command command) {
  for (const WordSpec& entry : kWords) {
    if (entry.command == command) return QString::fromLatin1(entry.word);
  }
  return {};
}

QString CommandWordsHelp() {
  QString help = QStringLiteral("Commands:\n");
  for (const WordSpec& entry : kWords) {
    // The negative width pads on the right: "basic" gets twelve spaces after it, so that the
    // summaries line up.
    help += QStringLiteral("  %1%2\n")
                .arg(QString::fromLatin1(entry.word), -17)
                .arg(QString::fromUtf16(entry.summary));
  }
  help += QStringLiteral(
      "Fields not given take the window's start-up values; 'COMMAND --help' lists a command's.\n");
  return help;
}

// The words are parsed in full first, so "channel --bogus --help" gives nothing here, and
// CheckCommandWords then gives the message for the same words.
std::optional<QString> CommandHelp(const QStringList& words) {
  const auto parsed = ParseCommandWords(words);
  const auto* asked = std::get_if<ParsedWords>(&parsed);
  if (!asked || !asked->help) return std::nullopt;
  // Cannot be null, nor can `words` be empty: parsing has succeeded, and it refuses both.
  const WordSpec* entry = FindWord(words.first());
  QCommandLineParser parser;
  AddOptions(parser, entry->options);
  parser.setApplicationDescription(QString::fromUtf16(entry->summary));
  QString help = parser.helpText();
  // Qt starts the text with the executable's name, which would leave out the program and the
  // command word; only that beginning is replaced and Qt's list of options is kept.
  help.replace(
      QRegularExpression(QStringLiteral("^Usage: \\S*")),
      QStringLiteral("Usage: ledcfg-cli frame|send %1").arg(QString::fromLatin1(entry->word)));
  return help;
}

// For example, "--port COM3 display --text --yes", with port valued and yes a flag, puts COM3
// under "port" and leaves "display --text --yes", where "--yes" is the text to show. Names already
// in `values` count as given, so it should come in empty.
std::variant<QStringList, QString> TakeOptions(const QStringList& arguments,
                                               const QStringList& valued, const QStringList& flags,
                                               QHash<QString, QString>& values) {
  QStringList rest;
  const WordSpec* entry = nullptr;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const std::optional<OptionWord> word = ReadOptionWord(argument);
    // The program's own options need both dashes, while the command's may have one; a word with a
    // single dash is left for ParseCommandWords to judge.
    const bool own = word && argument.startsWith(QLatin1String("--")) &&
                     (valued.contains(word->name) || flags.contains(word->name));
    if (!own) {
      rest << argument;
      // The first word left over that names a command settles whose options are looked up from
      // then on; before it, no option is known to take a value along.
      if (!entry) entry = FindWord(argument);
      // The command's own option takes its value along, whatever it reads.
      const OptionSpec* option = word && entry ? FindOption(word->name, entry->options) : nullptr;
      // Numbers are not treated apart here: "--channel --port" stays together, and
      // ParseCommandWords then reports the missing value of --channel.
      if (option && !word->value && i + 1 < arguments.size()) rest << arguments[++i];
      continue;
    }
    if (values.contains(word->name)) return QStringLiteral("--%1 is given twice").arg(word->name);
    if (flags.contains(word->name)) {
      if (word->value) return QStringLiteral("--%1 takes no value").arg(word->name);
      // A flag has nothing to store, so callers have to ask whether its name is present and not
      // look at the value.
      values.insert(word->name, QString());
    } else if (word->value) {
      values.insert(word->name, *word->value);
    } else if (i + 1 < arguments.size()) {
      values.insert(word->name, arguments[++i]);
    } else {
      return QStringLiteral("missing value for --%1").arg(word->name);
    }
  }
  return rest;
}

// Builds the lines of the script's case statements from the tables first, then sets them into a
// fixed frame. The lists are joined with spaces because compgen -W splits its words there, so no
// option or choice may contain one.
QString BashCompletion(const QList<std::pair<QString, QString>>& programs) {
  QStringList names;
  QString program_cases;
  for (const auto& [program, options] : programs) {
    names << program;
    program_cases += QStringLiteral("    %1) words=\"%2\" ;;\n").arg(program, options);
  }
  QStringList commands;
  QString command_cases;
  for (const WordSpec& entry : kWords) {
    commands << QString::fromLatin1(entry.word);
    QStringList options;
    for (const OptionSpec& option : kOptions) {
      if (entry.options & option.option) options << QStringLiteral("--") + option.name;
    }
    command_cases += QStringLiteral("      %1) words=\"%2\" ;;\n")
                         .arg(QString::fromLatin1(entry.word), options.join(QLatin1Char(' ')));
  }
  QString choice_cases;
  for (const OptionSpec& option : kOptions) {
    const QStringList choices = ChoicesOf(option);
    // An option with free values gets no case, so after it the script falls through to offering
    // option names.
    if (choices.isEmpty()) continue;
    choice_cases += QStringLiteral("    --%1) words=\"%2\" ;;\n")
                        .arg(QString::fromLatin1(option.name), choices.join(QLatin1Char(' ')));
  }
  // When the previous word has a fixed set of values, `words` is filled from it and the search for
  // a command is skipped. Otherwise the script looks for a command word from the third word on,
  // the first two being ledcfg-cli and the program. All six markers are replaced in one call, so
  // their order in the argument list has to follow their numbers.
  return QStringLiteral(
             "# bash completion for ledcfg-cli, written by 'ledcfg-cli completion bash'\n"
             "_ledcfg_cli() {\n"
             "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
             "  local program=${COMP_WORDS[1]} command= words= i\n"
             "  if ((COMP_CWORD == 1)); then\n"
             "    COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n"
             "    return\n"
             "  fi\n"
             "  case $prev in\n"
             "    --port) COMPREPLY=($(compgen -W \"COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8\" "
             "-- \"$cur\") $(compgen -f -- \"$cur\")); return ;;\n"
             "    --file|--log|--link) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
             "    --encoding) words=\"utf-8 gb18030\" ;;\n"
             "%2"
             "  esac\n"
             "  if [[ -z $words ]]; then\n"
             "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
             "      case ${COMP_WORDS[i]} in %3) command=${COMP_WORDS[i]}; break ;; esac\n"
             "    done\n"
             "    case $program in\n"
             "%4"
             "    esac\n"
             "    if [[ -n $command && ( $program == frame || $program == send ) ]]; then\n"
             "      [[ $program == send ]] && words=\"--port --yes\" || words=\n"
             "      case $command in\n"
             "%5"
             "      esac\n"
             "      [[ $program == send ]] && words+=\" --port --yes\"\n"
             "    elif [[ $program == frame || $program == send ]]; then\n"
             "      words+=\" %6\"\n"
             "    fi\n"
             "  fi\n"
             "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
             "}\n"
             "complete -F _ledcfg_cli ledcfg-cli\n")
      .arg(names.join(QLatin1Char(' ')), choice_cases, commands.join(QLatin1Char('|')),
           program_cases, command_cases, commands.join(QLatin1Char(' ')));
}

}  // namespace ledcfg::cli
