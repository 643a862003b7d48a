// SPDX-License-Identifier: MIT
#include "targets.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <cstdlib>

#include "cli/programs.h"
#include "hall/batch_line.h"
#include "hall/sheet.h"
#include "hall/xlsx.h"
#include "protocol/code_page_936.h"
#include "protocol/commands.h"
#include "protocol/envelope.h"
#include "protocol/frame_decoder.h"
#include "protocol/master_reply.h"
#include "protocol/text_payload.h"

namespace ledcfg::fuzz {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

QString Utf16(const std::uint8_t* data, std::size_t size) {
  return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

// Reads the fuzzer's bytes as a stream of small choices.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int Next(int count) {
    const int byte = at_ < size_ ? data_[at_++] : 0;
    return byte % count;
  }
  QString Rest() {
    const QString text = Utf16(data_ + at_, size_ - at_);
    at_ = size_;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

int FieldCheck(const std::uint8_t* data, std::size_t size) {
  const QString text = Utf16(data, size);
  for (const FieldSpec& entry : Fields()) {
    if (entry.kind != FieldKind::kNumber) continue;
    const std::optional<int> value = CheckNumber(entry.field, text);
    if (!value) {
      Require(!FieldErrorText(entry.field).isEmpty());
      continue;
    }
    Require(*value >= entry.lo && *value <= entry.hi);
    // What passed is digits, with spaces only around them.
    const QString trimmed = text.trimmed();
    Require(!trimmed.isEmpty());
    for (QChar c : trimmed) Require(c.isDigit() && c.digitValue() >= 0);
  }
  return 0;
}

int TextPayload(const std::uint8_t* data, std::size_t size) {
  // The first two bytes repeat the text, so that texts around the payload
  // limit are reached from small inputs: about one input in 500 lands next to it
  // (a copy short of it, at it, a copy past it), the rest stay short and
  // quick, which is where most of the conversion's paths are.
  if (size < 2) return 0;
  const QString once = Utf16(data + 2, size - 2);
  qsizetype repeat = 1 + data[1] % 4;
  if ((data[0] * 7 + data[1] * 13) % 509 == 100 && !once.isEmpty()) {
    const qsizetype per_copy = qMax<qsizetype>(1, TextPayloadSize(once));
    repeat = qMax<qsizetype>(1, kMaxTextPayload / per_copy + data[1] % 3 - 1);
  }
  const QString text = once.repeated(repeat);
  const QByteArray converted = ToCodePage936(text);
  const std::optional<ledcfg::TextPayload> payload = EncodeTextPayload(text);
  qsizetype high = 0;
  for (char byte : converted) high += quint8(byte) >= 0x80;
  if (!payload) {
    Require(converted.size() + high > kMaxTextPayload);
    return 0;
  }
  Require(payload->text_bytes == converted.size());
  Require(payload->bytes.size() == converted.size() + high);
  Require(payload->bytes.size() <= kMaxTextPayload);
  for (char byte : payload->bytes) Require(quint8(byte) < 0x80);
  CommandFields fields = StartUpFields();
  fields[Field::kWindowNameText] = text;
  const CommandResult built = BuildCommand(Command::kWindowName, fields);
  if (const auto* frame = std::get_if<BuiltCommand>(&built)) {
    Require(frame->frame.size() == payload->bytes.size() + 5);
    Require(frame->frame.at(frame->frame.size() - 2) == kEndMark);
    Require(frame->text_bytes == payload->text_bytes);
  } else {
    Require(std::get<CommandError>(built).kind == CommandError::Kind::kControlCharacter);
  }
  return 0;
}

int MasterReply(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const ledcfg::MasterReply reply = CheckMasterReply(bytes);
  auto digit = [&](std::size_t i) { return i < size && data[i] >= '0' && data[i] <= '9'; };
  if (size < 4) {
    Require(reply.outcome == MasterReply::Outcome::kNoReply);
  } else if (data[2] == 'R' && digit(3) && digit(4)) {
    Require(reply.outcome == MasterReply::Outcome::kChannel);
    Require(reply.channel == (data[3] - '0') * 10 + (data[4] - '0'));
  } else {
    Require(reply.outcome == MasterReply::Outcome::kBadData);
  }
  return 0;
}

int FrameDecoder(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const DecodeOutcome outcome = DecodeFrame(bytes);
  Require(outcome.frame.has_value() != !outcome.problem.isEmpty());
  if (outcome.frame) {
    const DecodedFrame& f = *outcome.frame;
    Require(f.address >= 0 && f.address <= 255);
    // A frame that decodes says what its builder's frame of the same values
    // says, where every value it holds has a word and the reading is sure.
    // (The bytes may differ: a nibble pair may carry what the builder sends
    // as one byte.)
    const CommandSpec& entry = SpecOf(f.command);
    CommandFields fields = StartUpFields();
    fields[Field::kTargetAddress] = QString::number(f.address);
    bool whole = f.check_ok && !f.ambiguous;
    for (const FieldValue& value : f.values) {
      whole = whole && !value.text.isEmpty();
      fields[value.field] = value.text;
    }
    if (entry.fixed_address >= 0) whole = whole && f.address == entry.fixed_address;
    if (whole) {
      const CommandResult rebuilt = BuildCommand(f.command, fields);
      if (const auto* frame = std::get_if<BuiltCommand>(&rebuilt)) {
        const auto again = DecodeFrame(frame->frame).frame;
        Require(again && again->address == f.address && again->values.size() == f.values.size());
        for (qsizetype i = 0; i < f.values.size(); ++i) {
          Require(again->values[i].field == f.values[i].field &&
                  again->values[i].text == f.values[i].text &&
                  again->values[i].code == f.values[i].code);
        }
        if (f.command != Command::kBasicSettings) Require(frame->frame == bytes);
      }
    }
  }
  // Splitting a stream never claims more than there is, nor more than a frame can be.
  qsizetype at = 0;
  while (at < bytes.size()) {
    const FrameStart start = FindFrame(QByteArrayView(bytes).sliced(at));
    if (start.kind == FrameStart::Kind::kIncomplete) break;
    const qsizetype step = start.kind == FrameStart::Kind::kNotAFrame ? 1 : start.length;
    Require(step >= 1 && at + step <= bytes.size() && step <= LongestFrame());
    at += step;
  }
  return 0;
}

int RoundTrip(const std::uint8_t* data, std::size_t size) {
  Choices pick(data, size);
  const std::span<const CommandSpec> commands = Commands();
  const CommandSpec& entry = commands[pick.Next(int(commands.size()))];
  CommandFields fields = StartUpFields();
  for (Field field : entry.fields) {
    const FieldSpec& f = SpecOf(field);
    switch (f.kind) {
      case FieldKind::kNumber:
        fields[field] = QString::number(f.lo + pick.Next(f.hi - f.lo + 1));
        break;
      case FieldKind::kWord:
        fields[field] = QString::fromUtf16(f.words[pick.Next(int(f.words.size()))].text);
        break;
      case FieldKind::kText:
        fields[field] = pick.Rest();
        break;
    }
  }
  const CommandResult result = BuildCommand(entry.command, fields);
  const auto* built = std::get_if<BuiltCommand>(&result);
  if (!built) return 0;  // a text too long, or holding a control character
  const auto f = DecodeFrame(built->frame).frame;
  Require(f && f->command == entry.command && f->address == built->address && f->check_ok);
  for (const FieldValue& value : f->values) {
    const FieldSpec& field = SpecOf(value.field);
    switch (field.kind) {
      case FieldKind::kNumber:
        Require(value.text == fields[value.field]);
        break;
      case FieldKind::kWord:
        // Words that share a code read back as the first of them.
        Require(CodeOf(value.field, value.text) == CodeOf(value.field, fields[value.field]));
        break;
      case FieldKind::kText: {
        // A text of characters, tabs and line breaks comes back as sent
        // unless the decoder said the reading was ambiguous.
        const QByteArray converted = ToCodePage936(fields[value.field]);
        if (!f->ambiguous) {
          Require(f->text_bytes == built->text_bytes);
          Require(ToCodePage936(value.text) == converted);
        }
        break;
      }
    }
  }
  return 0;
}

namespace {

// The frames of a file's lines as a sender reads them, or nothing when the
// file is refused.
std::optional<QList<QByteArray>> CheckedFrames(QBuffer& file, BatchEncoding encoding) {
  file.seek(0);
  BatchReader lines(file, encoding, true);
  QList<QByteArray> frames;
  while (const auto next = lines.Next()) {
    const auto* line = std::get_if<BatchLine>(&*next);
    if (!line) return std::nullopt;
    const auto checked = CheckLine(*line, true);
    if (const auto* problem = std::get_if<QString>(&checked)) {
      if (!problem->isEmpty()) return std::nullopt;
      continue;
    }
    const CheckedCommand& command = std::get<CheckedCommand>(checked);
    frames << command.built.frame;
    const auto decoded = DecodeFrame(command.built.frame).frame;
    Require(decoded && decoded->command == command.command &&
            decoded->address == command.built.address);
    // The same words on the command line give the same frame.
    QStringList words = std::get<QStringList>(SplitWords(line->text));
    words.removeAll(QStringLiteral("--yes"));
    const auto parsed = cli::ParseArguments(cli::SpecOf(cli::Program::kFrame), words);
    Require(std::holds_alternative<Arguments>(parsed));
    const auto again = CheckCommand(std::get<Arguments>(parsed));
    Require(std::holds_alternative<CheckedCommand>(again) &&
            std::get<CheckedCommand>(again).built.frame == command.built.frame);
  }
  return frames;
}

}  // namespace

int BatchFile(const std::uint8_t* data, std::size_t size) {
  QBuffer file;
  file.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  file.open(QIODevice::ReadOnly);
  const auto found = FindEncoding(file, BatchEncoding::kFound);
  if (const auto* error = std::get_if<BatchError>(&found)) {
    Require(error->line >= 1 && !error->message.isEmpty());
    return 0;
  }
  Require(file.pos() == 0);
  const BatchEncoding encoding = std::get<BatchEncoding>(found);
  const std::optional<QList<QByteArray>> checked = CheckedFrames(file, encoding);
  // What is sent is read again from the same bytes: the same frames, all of them.
  if (checked) Require(CheckedFrames(file, encoding) == checked);
  return 0;
}

namespace {

// What a sheet's rows say, one entry a row: its frame, or what is wrong.
QList<QByteArray> SheetItems(BatchSource& sheet) {
  QList<QByteArray> items;
  while (const auto item = sheet.Next()) {
    if (const auto* problem = std::get_if<QString>(&item->command)) {
      Require(problem->isEmpty() || !item->where.isEmpty());
      items << problem->toUtf8();
    } else {
      items << std::get<CheckedCommand>(item->command).built.frame;
    }
    if (item->ends) break;
  }
  return items;
}

}  // namespace

int Sheet(const std::uint8_t* data, std::size_t size) {
  QBuffer file;
  file.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  file.open(QIODevice::ReadOnly);
  auto opened = SheetSource(file, QStringLiteral("f.csv"), {});
  if (const auto* error = std::get_if<QString>(&opened)) {
    // A zip is read as a workbook, whose refusals name no row.
    Require(error->startsWith(QStringLiteral("f.csv: row ")) ||
            LooksLikeZip(file.data().first(qMin<qsizetype>(4, file.data().size()))));
    return 0;
  }
  BatchSource& sheet = *std::get<std::unique_ptr<BatchSource>>(opened);
  const auto first = SheetItems(sheet);
  Require(sheet.Rewind());
  Require(SheetItems(sheet) == first);
  return 0;
}

int Recording(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto decoded = DecodeFrame(bytes).frame;
  if (!decoded) return 0;
  const QString rows = RecordingSheet::Start() + RecordingSheet::Frame(*decoded, bytes);
  QBuffer file;
  file.setData(rows.toUtf8());
  file.open(QIODevice::ReadOnly);
  // A recording of a frame to every device is sent again with --yes.
  SheetOptions options;
  options.yes = true;
  auto opened = SheetSource(file, QStringLiteral("f.csv"), options);
  Require(std::holds_alternative<std::unique_ptr<BatchSource>>(opened));
  BatchSource& sheet = *std::get<std::unique_ptr<BatchSource>>(opened);
  int frames = 0;
  while (const auto item = sheet.Next()) {
    const auto* command = std::get_if<CheckedCommand>(&item->command);
    Require(command || std::get<QString>(item->command).isEmpty());
    if (command) {
      Require(command->built.frame == bytes);
      ++frames;
    }
  }
  Require(frames <= 1);
  return 0;
}

int Workbook(const std::uint8_t* data, std::size_t size) {
  const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto read = ReadWorkbook(file);
  if (const auto* error = std::get_if<QString>(&read)) {
    Require(!error->isEmpty());
    return 0;
  }
  int last = 0;
  qsizetype held = 0;
  for (const WorkbookRow& row : std::get<QList<WorkbookRow>>(read)) {
    Require(row.number > last);
    last = row.number;
    for (const QString& cell : row.cells) held += cell.size();
  }
  Require(held <= kLongestPart);
  return 0;
}

}  // namespace ledcfg::fuzz
