#include "targets.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>

#include "protocol/code_page_936.h"
#include "protocol/command.h"
#include "protocol/envelope.h"
#include "protocol/field_check.h"
#include "protocol/frame_decoder.h"
#include "protocol/frames.h"
#include "protocol/master_reply.h"
#include "protocol/text_frames.h"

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
  for (Field field : {Field::kTargetAddress, Field::kNewAddress, Field::kRowCount,
                      Field::kCharsPerRow, Field::kChannel, Field::kVolume, Field::kBlinkCount}) {
    const std::optional<int> value = CheckField(field, text);
    if (!value) {
      Require(!FieldErrorText(field).isEmpty());
      continue;
    }
    const FieldRange& range = RangeOf(field);
    Require(*value >= range.lo && *value <= range.hi);
    // What passed is digits, with spaces only around them.
    const QString trimmed = text.trimmed();
    Require(!trimmed.isEmpty());
    for (QChar c : trimmed) Require(c.isDigit() && c.digitValue() >= 0);
  }
  return 0;
}

int TextPayload(const std::uint8_t* data, std::size_t size) {
  // The first two bytes repeat the text, so that texts around the payload
  // limit and far beyond it are reached from small inputs.
  if (size < 2) return 0;
  const int repeat = 1 + (data[0] | data[1] << 8) % 2048;
  const QString text = Utf16(data + 2, size - 2).repeated(repeat);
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
  const std::optional<TextFrame> frame = WindowNameFrame(7, text);
  Require(frame && frame->frame.size() == payload->bytes.size() + 5);
  Require(frame->frame.at(frame->frame.size() - 2) == kEndMark);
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
    // A frame of fixed layout that decodes is exactly what its builder makes.
    const quint8 address = quint8(f.address);
    QByteArray rebuilt;
    switch (f.command) {
      case Command::kChannel:
        rebuilt = ChannelFrame(address, f.number);
        break;
      case Command::kVolume:
        rebuilt = VolumeFrame(address, f.number);
        break;
      case Command::kMasterWrite:
        rebuilt = MasterWriteFrame(f.number);
        break;
      default:
        break;
    }
    const bool master_elsewhere = f.command == Command::kMasterWrite && f.address != 255;
    if (!rebuilt.isEmpty() && f.check_ok && !master_elsewhere) Require(rebuilt == bytes);
  }
  // Splitting a stream never claims more than there is.
  qsizetype at = 0;
  while (at < bytes.size()) {
    const FrameStart start = FindFrame(QByteArrayView(bytes).sliced(at));
    if (start.kind == FrameStart::Kind::kIncomplete) break;
    const qsizetype step = start.kind == FrameStart::Kind::kFrame ? start.length : 1;
    Require(step >= 1 && at + step <= bytes.size());
    at += step;
  }
  return 0;
}

int RoundTrip(const std::uint8_t* data, std::size_t size) {
  Choices pick(data, size);
  const quint8 address = quint8(pick.Next(256));
  switch (pick.Next(6)) {
    case 0: {
      const int channel = pick.Next(100);
      const auto f = DecodeFrame(ChannelFrame(address, channel)).frame;
      Require(f && f->command == Command::kChannel && f->address == address &&
              f->number == channel && f->check_ok);
      break;
    }
    case 1: {
      const int volume = pick.Next(100);
      const auto f = DecodeFrame(VolumeFrame(address, volume)).frame;
      Require(f && f->command == Command::kVolume && f->address == address && f->number == volume &&
              f->check_ok);
      break;
    }
    case 2: {
      const int channel = pick.Next(100);
      const bool write = pick.Next(2);
      const auto f =
          DecodeFrame(write ? MasterWriteFrame(channel) : MasterReadFrame(channel)).frame;
      Require(f && f->address == 255 && f->number == channel && f->check_ok);
      break;
    }
    case 3: {
      BasicSettings s;
      s.address = address;
      s.new_address = quint8(pick.Next(256));
      s.row_count = quint8(pick.Next(256));
      s.chars_per_row = quint8(pick.Next(256));
      s.data_direction = DirectionText(pick.Next(2));
      s.oe_direction = DirectionText(pick.Next(2));
      s.matrix_size = MatrixSize(16 + 8 * pick.Next(3));
      const auto f = DecodeFrame(BasicSettingsFrame(s)).frame;
      Require(f && f->address == address && f->new_address == s.new_address &&
              f->row_count == s.row_count && f->chars_per_row == s.chars_per_row &&
              f->direction == DirectionValue(s.data_direction, s.oe_direction) &&
              f->matrix_size == s.matrix_size && f->check_ok);
      break;
    }
    case 4: {
      ExtendedSettings s;
      s.address = address;
      s.move_speed = SpeedText(char('0' + pick.Next(5)));
      s.move_effect = EffectText(char('0' + pick.Next(4)));
      s.blink_count = pick.Next(10);
      s.alignment = AlignmentText(char('0' + pick.Next(3)));
      const auto f = DecodeFrame(ExtendedSettingsFrame(s)).frame;
      Require(f && f->address == address && SpeedText(f->speed_code) == s.move_speed &&
              EffectText(f->effect_code) == s.move_effect && f->blink_code == '0' + s.blink_count &&
              AlignmentText(f->alignment_code) == s.alignment);
      break;
    }
    default: {
      const char letter = "WSD"[pick.Next(3)];
      const QString text = pick.Rest();
      const std::optional<TextFrame> built = BuildTextFrame(address, letter, text, letter == 'W');
      if (!built) break;
      const auto f = DecodeFrame(built->frame).frame;
      Require(f && f->address == address && f->check_ok);
      // A text of characters, tabs and line breaks comes back as sent unless
      // the decoder said the reading was ambiguous.
      const QByteArray converted = ToCodePage936(text);
      bool plain = true;
      for (char byte : converted) {
        plain = plain && (quint8(byte) >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r');
      }
      if (plain && !f->ambiguous) {
        Require(f->text_bytes == built->text_bytes);
        Require(ToCodePage936(f->text) == converted);
      }
      break;
    }
  }
  return 0;
}

}  // namespace ledcfg::fuzz
