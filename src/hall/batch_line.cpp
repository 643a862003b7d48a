// SPDX-License-Identifier: MIT
#include "hall/batch_line.h"

#include "hall/frame_text.h"
#include "protocol/messages.h"

namespace ledcfg {
namespace {

constexpr OptionSpec kLineOptions[] = {
    {"yes", nullptr, "confirm this line's frame to address 0 (every device)", Values::kNone},
};
constexpr Grammar kLine{"line", kLineOptions, Operands::kCommand};

}  // namespace

const Grammar& LineGrammar() { return kLine; }

std::variant<CheckedCommand, QString> CheckLine(const BatchLine& line, bool yes) {
  // Where two files were joined (cat), the second one's byte order mark
  // stands at the start of a line, invisible.
  if (line.text.startsWith(QChar(0xFEFF))) {
    return QStringLiteral(
               "starts with a byte order mark (U+FEFF), as where two files were "
               "joined: remove it: ") +
           QuoteInput(line.text);
  }
  const auto split = SplitWords(line.text);
  if (const auto* error = std::get_if<QString>(&split)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const QStringList& words = std::get<QStringList>(split);
  if (words.isEmpty()) return QString();
  const auto parsed = ParseArguments(kLine, words);
  if (const auto* error = std::get_if<QString>(&parsed)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const Arguments& arguments = std::get<Arguments>(parsed);
  // Help where a command is to be sent is no field: the command would go
  // out with the start-up values in place of the ones meant.
  if (arguments.help) {
    return QStringLiteral("a line of a file cannot ask for help (--help): ") +
           QuoteInput(line.text);
  }
  auto checked = CheckCommand(arguments);
  if (const auto* error = std::get_if<QString>(&checked)) {
    return *error + QStringLiteral(": ") + QuoteInput(line.text);
  }
  const CheckedCommand& command = std::get<CheckedCommand>(checked);
  if (const std::optional<QString> question =
          UnconfirmedBroadcast(command, yes || arguments.Has("yes"))) {
    return *question + QStringLiteral(" (add --yes): ") + QuoteInput(line.text);
  }
  return checked;
}

std::optional<QString> UnconfirmedBroadcast(const CheckedCommand& command, bool yes) {
  if (yes || !AsksBeforeBroadcast(command.built, command.command)) return std::nullopt;
  return Text(SpecOf(command.command).question);
}

}  // namespace ledcfg
