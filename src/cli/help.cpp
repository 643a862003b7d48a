// SPDX-License-Identifier: MIT
#include "cli/help.h"

#include <QStringList>

#include "cli/frame_stream.h"
#include "cli/sender.h"
#include "cli/simulator.h"
#include "hall/batch_file.h"
#include "protocol/line.h"
#include "protocol/master_reply.h"

namespace ledcfg::cli {
namespace {

// Where the whole manual is, as the packages and the sources keep it.
constexpr char kManual[] =
    "The manual: USER.md, in /usr/share/doc/ledcfg-cli (docs/USER.md in the sources).\n";

// A text of the program table with its times filled in.
QString Filled(const char* text) {
  // Each marker gives way to the constant itself, so a changed wait shows in the help without an
  // edit to the text: {silence} becomes 50. A marker with no replace() here would be printed as it
  // stands, so a new one needs its own.
  return WithLine(QString::fromUtf8(text))
      .replace(QLatin1String("{reply}"), QString::number(kReplyWaitMs))
      .replace(QLatin1String("{gap}"), QString::number(kFrameGapMs))
      .replace(QLatin1String("{silence}"), QString::number(kSilenceMs))
      .replace(QLatin1String("{answer}"), QString::number(kCheckAnswerWaitMs))
      .replace(QLatin1String("{settle}"), QString::number(kRawServerSettleMs))
      .replace(QLatin1String("{longest}"), QString::number(kLongestReplyWaitMs))
      .replace(QLatin1String("{batch}"), QString::number(kLongestBatchMiB))
      .replace(QLatin1String("{simulated}"), QString::number(kSimulatedChannel));
}

struct HelpLine {
  QString left;  // "--port P"
  QString help;  // lines after the first are indented to its column
};

// Two columns, the second starting where the longest left one ends.
QString Columns(const QList<HelpLine>& lines) {
  // With a longest left text of 8 characters the help starts at column 12: two spaces before, 8
  // for the text, two between. Later lines of a help are indented by the same width + 4. The width
  // counts characters, not terminal columns, so the two line up as long as left texts hold no
  // double-width ones.
  qsizetype width = 0;
  for (const HelpLine& line : lines) width = qMax(width, line.left.size());
  QString text;
  for (const HelpLine& line : lines) {
    const QStringList parts = line.help.split(QLatin1Char('\n'));
    text += QStringLiteral("  ") + line.left.leftJustified(width + 2) + parts.first() + u'\n';
    for (qsizetype i = 1; i < parts.size(); ++i) {
      text += QString(width + 4, u' ') + parts[i] + u'\n';
    }
  }
  return text;
}

// Columns a character takes on a terminal: CJK characters two.
qsizetype Width(const QString& text) {
  // "ab左" takes 4 columns. The bound is a coarse one: a narrow character above it is counted as
  // two as well, which merely makes Wrap() break a line earlier.
  qsizetype width = 0;
  for (QChar c : text) width += c.unicode() >= 0x1100 ? 2 : 1;
  return width;
}

// One line of help broken at spaces into lines of at most 80 columns, the
// ones after the first indented by `indent`; the spaces it starts with stay.
QString Wrap(const QString& line, int indent) {
  // Words are added to the current line while they fit: 75 columns, a space and a word of 4 make
  // 80 and stay together, a word of 5 starts a new line. A word is never split, so one wider than
  // the limit stands on a line that is too long. Runs of spaces between words shrink to one; the
  // leading ones are put back through `current`.
  constexpr qsizetype kColumns = 80;
  qsizetype lead = 0;
  while (lead < line.size() && line[lead] == u' ') ++lead;
  QString text;
  QString current = line.left(lead);
  bool first_word = true;
  for (const QString& word : line.mid(lead).split(u' ', Qt::SkipEmptyParts)) {
    // The first word is never moved down, or a line of bare indentation would be printed above it.
    if (!first_word && Width(current) + 1 + Width(word) > kColumns) {
      text += current + u'\n';
      current = QString(indent, u' ') + word;
    } else {
      current += (first_word ? QString() : QStringLiteral(" ")) + word;
    }
    first_word = false;
  }
  return text + current + u'\n';
}

// A null value_name stands for an option without a value, shown as its name alone.
QString OptionLeft(const char* name, const char* value_name) {
  QString left = QStringLiteral("--") + QLatin1String(name);
  if (value_name) left += u' ' + QLatin1String(value_name);
  return left;
}

QString CommandList() {
  QList<HelpLine> lines;
  for (const CommandSpec& entry : Commands()) {
    lines.append(
        {QLatin1String(entry.word),
         QStringLiteral("'%1' %2").arg(QChar(entry.letter), QLatin1String(entry.summary))});
  }
  return QStringLiteral("Commands:\n") + Columns(lines) +
         QStringLiteral(
             "Fields not given take the window's start-up values; 'COMMAND --help'\n"
             "lists a command's.\n");
}

}  // namespace

QString MainUsage() {
  QList<HelpLine> lines;
  // Summaries do not pass through Filled(), so a marker such as {reply} in one would be printed
  // literally.
  for (const ProgramSpec& program : Programs()) {
    lines.append({QLatin1String(program.name), QLatin1String(program.summary)});
  }
  return QStringLiteral(
             "Usage: ledcfg-cli PROGRAM ...\n"
             "Configures window screens, combined screens, speakers and the master module\n"
             "over a serial line, as the ledcfg window does.\n\n"
             "Programs:\n") +
         Columns(lines) +
         QStringLiteral(
             "'ledcfg-cli PROGRAM --help' tells more, 'ledcfg-cli --version' the version.\n") +
         kManual;
}

QString ProgramHelp(const ProgramSpec& program) {
  QString help;
  for (std::size_t i = 0; i < program.usage.size(); ++i) {
    // Both prefixes are 7 columns wide, so a second form of the usage stands right under the
    // first; 11 sets wrapped lines four columns further in, apart from a new form.
    help += Wrap((i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("       ")) +
                     QStringLiteral("ledcfg-cli ") + QLatin1String(program.usage[i]),
                 11);
  }
  help += Filled(program.about) + u'\n';
  QList<HelpLine> lines;
  for (const OptionSpec& option : program.options) {
    lines.append({OptionLeft(option.name, option.value_name), Filled(option.help)});
  }
  help += Columns(lines);
  // Notes may be null. The command list is added for programs whose operand is a command, as their
  // options alone do not show what can be sent.
  if (program.notes) help += Filled(program.notes) + u'\n';
  if (program.operands == Operands::kCommand) help += u'\n' + CommandList();
  return help + kManual;
}

// The parts come in a fixed order: what the field is, its range or words, a note if there is one,
// and last whether it must be given.
QString FieldHelp(Field field) {
  const FieldSpec& entry = SpecOf(field);
  const QString label = QString::fromUtf16(entry.label);
  QString help = QLatin1String(entry.about);
  switch (entry.kind) {
    case FieldKind::kNumber:
      help += QStringLiteral(" %1-%2 (%3)").arg(entry.lo).arg(entry.hi).arg(label);
      break;
    case FieldKind::kWord:
      help += QStringLiteral(" (%1): %2").arg(label, Texts(entry.words).join(QStringLiteral(", ")));
      break;
    case FieldKind::kText:
      help += QStringLiteral(" (%1), any text but control characters").arg(label);
      break;
  }
  if (entry.note) help += QStringLiteral("; ") + QLatin1String(entry.note);
  // A null start_up means there is no value to fall back on. An empty string is not null, so such
  // a field stays optional.
  if (!entry.start_up) help += QStringLiteral(", required");
  return help;
}

QString CommandHelp(const CommandSpec& command) {
  QString usage = QStringLiteral("Usage: ledcfg-cli frame|send ") + QLatin1String(command.word);
  QList<HelpLine> lines;
  QStringList defaults;
  for (Field field : command.fields) {
    const FieldSpec& entry = SpecOf(field);
    const QString left = OptionLeft(entry.option, entry.value_name);
    // Brackets mark a field that may be left out, by the same test on start_up that FieldHelp()
    // uses for "required", so the usage line and the list below it agree.
    usage += (entry.start_up ? QStringLiteral(" [%1]") : QStringLiteral(" %1")).arg(left);
    lines.append({left, FieldHelp(field)});
    if (entry.start_up) {
      const QString value = QString::fromUtf16(entry.start_up);
      // Text values are quoted so that spaces in one, or an empty one, can be seen in the list of
      // defaults.
      defaults << QStringLiteral("--%1 %2").arg(
          QLatin1String(entry.option),
          entry.kind == FieldKind::kText ? u'"' + value + u'"' : value);
    }
  }
  QString help =
      Wrap(usage, 7) +
      QStringLiteral("'%1' %2\n").arg(QChar(command.letter), QLatin1String(command.summary)) +
      Columns(lines);
  // A negative fixed_address means the command has none; 0 would be printed as an address.
  if (command.fixed_address >= 0) {
    help +=
        QStringLiteral("It goes to the master module at address %1.\n").arg(command.fixed_address);
  }
  if (!defaults.isEmpty()) {
    help += Wrap(QStringLiteral("Not given, a field takes the window's start-up value: %1.")
                     .arg(defaults.join(QStringLiteral(", "))),
                 0);
  }
  return help;
}

}  // namespace ledcfg::cli
