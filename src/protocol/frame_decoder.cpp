#include "protocol/frame_decoder.h"

#include <array>
#include <vector>

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"
#include "protocol/text_frames.h"

namespace ledcfg {
namespace {

constexpr std::array<std::pair<char, Command>, 9> kLetters = {{
    {'A', Command::kBasicSettings},
    {'@', Command::kExtendedSettings},
    {'W', Command::kWindowName},
    {'S', Command::kInitialContent},
    {'D', Command::kDisplayUpdate},
    {'C', Command::kChannel},
    {'L', Command::kVolume},
    {'R', Command::kMasterRead},
    {'E', Command::kMasterWrite},
}};

quint8 At(QByteArrayView bytes, qsizetype i) { return quint8(bytes[i]); }

QString HexByte(quint8 byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

bool IsAddressPair(QByteArrayView bytes) {
  return bytes.size() >= 2 && At(bytes, 0) >= 0x80 && At(bytes, 0) <= 0xBF &&
         At(bytes, 1) >= 0xC0 && At(bytes, 1) <= 0xC3;
}

bool IsDigit(quint8 byte) { return byte >= '0' && byte <= '9'; }

enum class Parse { kOk, kShort, kBad };

// One value field from `pos`, which moves past it.
Parse ValueFieldAt(QByteArrayView bytes, qsizetype& pos, int& value) {
  if (pos >= bytes.size()) return Parse::kShort;
  const quint8 first = At(bytes, pos);
  if (first >= 0x10 && first <= 0x7F) {
    value = first;
    ++pos;
    return Parse::kOk;
  }
  if (first >= 0x80) return Parse::kBad;
  if (pos + 1 >= bytes.size()) return Parse::kShort;
  if (At(bytes, pos + 1) >= 0x10) return Parse::kBad;
  value = first << 4 | At(bytes, pos + 1);
  pos += 2;
  return Parse::kOk;
}

// The four value fields of 'A' from its payload; `pos` ends on the matrix letter.
Parse BasicSettingsFields(QByteArrayView bytes, qsizetype& pos, std::array<int, 4>& values) {
  pos = 3;
  for (int& value : values) {
    const Parse parse = ValueFieldAt(bytes, pos, value);
    if (parse != Parse::kOk) return parse;
  }
  return Parse::kOk;
}

struct TextReading {
  QByteArray converted;
  bool ambiguous = false;
  bool valid = true;
};

// Undoing the nibble pairs of a text payload. A raw byte 08..0F followed by one
// below 0x10 reads as a pair too, so the reading is chosen by what a text
// plausibly holds: characters of GB2312 first, then line breaks and tabs, then
// the rest of GBK, and control bytes last; only valid code page 936 counts.
// The ranks are tiers: one thing of a lower rank outweighs any number of a
// higher one, so four tabs are still read as tabs and not as one character
// outside GB2312.
class PayloadReader {
 public:
  explicit PayloadReader(QByteArrayView payload) : payload_(payload), best_(payload.size() + 1) {}

  std::optional<TextReading> Read() {
    const qsizetype m = payload_.size();
    for (qsizetype i = 0; i < m; ++i) {
      if (At(payload_, i) >= 0x80) return std::nullopt;
    }
    best_[m] = {{{0, 1, 1}, {kInvalid, 0, 0}, {kInvalid, 0, 0}}};
    for (qsizetype i = m - 1; i >= 0; --i) {
      for (int state = 0; state < 3; ++state) best_[i][state] = Solve(i, State(state));
    }
    TextReading reading;
    const Best& start = best_[0][int(State::kStart)];
    reading.valid = start.cost < kInvalid;
    reading.ambiguous = start.plausible > 1 || (start.plausible == 0 && start.valid > 1);
    State state = State::kStart;
    for (qsizetype i = 0; i < m;) {
      const bool pair = reading.valid ? TakesPair(i, state) : CanPair(i);
      const quint8 byte = pair ? Paired(i) : At(payload_, i);
      reading.converted += char(byte);
      state = reading.valid ? Step(state, byte).next : State::kStart;
      i += pair ? 2 : 1;
    }
    return reading;
  }

 private:
  // One weight per tier, each above any sum of the tier before it: a payload
  // holds at most kMaxTextPayload bytes, fewer than 2^16.
  static_assert(kMaxTextPayload < (1 << 16));
  static constexpr qint64 kLineBreakOrTab = 1;
  static constexpr qint64 kOtherGbk = qint64(1) << 16;
  static constexpr qint64 kStrayControl = qint64(1) << 32;
  static constexpr qint64 kInvalid = qint64(1) << 60;
  // What a lead byte waits for: nothing, or a trail after a GB2312 or other lead.
  enum class State { kStart, kAfterGb2312Lead, kAfterOtherLead };
  struct Transition {
    bool ok;
    State next;
    qint64 cost;
    bool plausible;
  };
  struct Best {
    qint64 cost;
    quint8 plausible;  // readings without stray control bytes, counted up to 2
    quint8 valid;      // all valid readings, counted up to 2
  };

  static Transition Step(State state, quint8 byte) {
    if (state == State::kStart) {
      if (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D) {
        // Dearer than any plausible reading can be, so one is always preferred.
        return {true, State::kStart, kStrayControl, false};
      }
      if (byte < 0x20) return {true, State::kStart, kLineBreakOrTab, true};
      if (byte < 0x80) return {true, State::kStart, 0, true};
      // The code page's two single bytes above ASCII: 80 the euro, FF U+F8F5.
      if (byte == 0x80 || byte == 0xFF) return {true, State::kStart, kOtherGbk, true};
      return {true, byte >= 0xA1 ? State::kAfterGb2312Lead : State::kAfterOtherLead, 0, true};
    }
    const bool trail = (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
    if (!trail) return {false, State::kStart, 0, false};
    const bool gb2312 = state == State::kAfterGb2312Lead && byte >= 0xA1;
    return {true, State::kStart, gb2312 ? 0 : kOtherGbk, true};
  }

  bool CanPair(qsizetype i) const {
    return At(payload_, i) >= 0x08 && At(payload_, i) <= 0x0F && i + 1 < payload_.size() &&
           At(payload_, i + 1) <= 0x0F;
  }
  quint8 Paired(qsizetype i) const { return quint8(At(payload_, i) << 4 | At(payload_, i + 1)); }

  Best Through(qsizetype next, const Transition& t) const {
    if (!t.ok) return {kInvalid, 0, 0};
    const Best& rest = best_[next][int(t.next)];
    if (rest.cost >= kInvalid) return {kInvalid, 0, 0};
    return {rest.cost + t.cost, quint8(t.plausible ? rest.plausible : 0), rest.valid};
  }

  Best Solve(qsizetype i, State state) const {
    const Best raw = Through(i + 1, Step(state, At(payload_, i)));
    if (!CanPair(i)) return raw;
    const Best pair = Through(i + 2, Step(state, Paired(i)));
    return {qMin(raw.cost, pair.cost), quint8(qMin(raw.plausible + pair.plausible, 2)),
            quint8(qMin(raw.valid + pair.valid, 2))};
  }

  bool TakesPair(qsizetype i, State state) const {
    if (!CanPair(i)) return false;
    const Best pair = Through(i + 2, Step(state, Paired(i)));
    const Best raw = Through(i + 1, Step(state, At(payload_, i)));
    return pair.cost <= raw.cost && pair.cost < kInvalid;
  }

  QByteArrayView payload_;
  std::vector<std::array<Best, 3>> best_;
};

QString LengthProblem(char letter, qsizetype size, int expected) {
  return QStringLiteral("'%1' frame has %2 bytes, expected %3")
      .arg(QChar(letter))
      .arg(size)
      .arg(expected);
}

void SetCheck(DecodedFrame& frame, QByteArrayView bytes) {
  frame.has_check_byte = true;
  frame.check_byte = At(bytes, bytes.size() - 1);
  frame.expected_check = CheckByte(bytes.sliced(2, bytes.size() - 3));
  frame.check_ok = frame.check_byte == frame.expected_check;
}

}  // namespace

std::optional<Command> CommandOfLetter(char letter) {
  for (const auto& [l, command] : kLetters) {
    if (l == letter) return command;
  }
  return std::nullopt;
}

DecodeOutcome DecodeFrame(QByteArrayView bytes) {
  if (bytes.size() < 4) return {std::nullopt, QStringLiteral("too short for a frame")};
  if (!IsAddressPair(bytes))
    return {std::nullopt, QStringLiteral("does not begin with an address pair")};
  const char letter = bytes[2];
  const std::optional<Command> command = CommandOfLetter(letter);
  if (!command) {
    return {std::nullopt, QStringLiteral("unknown command letter 0x%1").arg(HexByte(At(bytes, 2)))};
  }
  DecodedFrame frame;
  frame.command = *command;
  frame.address = (At(bytes, 1) - 0xC0) << 6 | (At(bytes, 0) & 0x3F);
  const qsizetype n = bytes.size();

  switch (*command) {
    case Command::kChannel:
    case Command::kVolume:
    case Command::kMasterWrite:
    case Command::kMasterRead: {
      const int expected = *command == Command::kMasterRead ? 6 : 7;
      if (n != expected) return {std::nullopt, LengthProblem(letter, n, expected)};
      if (!IsDigit(At(bytes, 3)) || !IsDigit(At(bytes, 4))) {
        return {std::nullopt, QStringLiteral("the two-digit field is not two ASCII digits")};
      }
      if (At(bytes, 5) != quint8(kEndMark)) return {std::nullopt, QStringLiteral("no end mark")};
      frame.number = (At(bytes, 3) - '0') * 10 + (At(bytes, 4) - '0');
      if (expected == 7) SetCheck(frame, bytes);
      return {frame, {}};
    }
    case Command::kExtendedSettings: {
      if (n != 16) return {std::nullopt, LengthProblem(letter, n, 16)};
      char* codes[] = {&frame.speed_code, &frame.effect_code, &frame.blink_code,
                       &frame.alignment_code};
      for (int group = 0; group < 4; ++group) {
        const qsizetype at = 3 + group * 3;
        if (At(bytes, at) != 0x10 || bytes[at + 1] != char('A' + group)) {
          return {std::nullopt, QStringLiteral("setting group %1 is malformed").arg(group + 1)};
        }
        *codes[group] = bytes[at + 2];
      }
      if (At(bytes, 15) != quint8(kEndMark)) return {std::nullopt, QStringLiteral("no end mark")};
      return {frame, {}};
    }
    case Command::kBasicSettings: {
      qsizetype pos = 0;
      std::array<int, 4> values{};
      const Parse parse = BasicSettingsFields(bytes, pos, values);
      if (parse == Parse::kShort) return {std::nullopt, QStringLiteral("truncated value fields")};
      if (parse == Parse::kBad) return {std::nullopt, QStringLiteral("malformed value field")};
      // matrix letter, end mark, check byte
      if (pos + 3 != n) {
        return {std::nullopt,
                QStringLiteral("'A' frame has %1 bytes, its fields make %2").arg(n).arg(pos + 3)};
      }
      frame.new_address = values[0];
      frame.row_count = values[1];
      frame.chars_per_row = values[2];
      frame.direction = values[3];
      if (frame.direction != 0 && frame.direction != 1 && frame.direction != 16 &&
          frame.direction != 17) {
        return {std::nullopt, QStringLiteral("unknown direction value %1").arg(frame.direction)};
      }
      const char matrix = bytes[pos];
      if (matrix < 'A' || matrix > 'C') {
        return {std::nullopt,
                QStringLiteral("unknown matrix letter 0x%1").arg(HexByte(At(bytes, pos)))};
      }
      frame.matrix_size = matrix == 'A'   ? MatrixSize::k16
                          : matrix == 'B' ? MatrixSize::k24
                                          : MatrixSize::k32;
      if (At(bytes, pos + 1) != quint8(kEndMark))
        return {std::nullopt, QStringLiteral("no end mark")};
      SetCheck(frame, bytes);
      return {frame, {}};
    }
    case Command::kWindowName:
    case Command::kInitialContent:
    case Command::kDisplayUpdate:
      break;
  }

  const bool with_check = *command == Command::kWindowName;
  const qsizetype end_mark = n - (with_check ? 2 : 1);
  if (end_mark < 3 || At(bytes, end_mark) != quint8(kEndMark)) {
    return {std::nullopt, QStringLiteral("no end mark where the frame ends")};
  }
  if (end_mark - 3 > kMaxTextPayload)
    return {std::nullopt, QStringLiteral("text payload too long")};
  const std::optional<TextReading> reading = PayloadReader(bytes.sliced(3, end_mark - 3)).Read();
  if (!reading) return {std::nullopt, QStringLiteral("text payload holds a byte from 0x80 up")};
  frame.text = FromCodePage936(reading->converted);
  frame.text_bytes = int(reading->converted.size());
  frame.ambiguous = reading->ambiguous;
  frame.valid_code_page = reading->valid;
  if (with_check) SetCheck(frame, bytes);
  return {frame, {}};
}

FrameStart FindFrame(QByteArrayView stream) {
  using Kind = FrameStart::Kind;
  if (stream.isEmpty()) return {Kind::kIncomplete};
  if (At(stream, 0) < 0x80 || At(stream, 0) > 0xBF) return {Kind::kNotAFrame};
  if (stream.size() < 2) return {Kind::kIncomplete};
  if (!IsAddressPair(stream)) return {Kind::kNotAFrame};
  if (stream.size() < 3) return {Kind::kIncomplete};
  const std::optional<Command> command = CommandOfLetter(stream[2]);
  if (!command) return {Kind::kNotAFrame};
  auto fixed = [&](qsizetype length) {
    return stream.size() >= length ? FrameStart{Kind::kFrame, length}
                                   : FrameStart{Kind::kIncomplete};
  };
  switch (*command) {
    case Command::kChannel:
    case Command::kVolume:
    case Command::kMasterWrite:
      return fixed(7);
    case Command::kMasterRead:
      return fixed(6);
    case Command::kExtendedSettings:
      return fixed(16);
    case Command::kBasicSettings: {
      qsizetype pos = 0;
      std::array<int, 4> values{};
      const Parse parse = BasicSettingsFields(stream, pos, values);
      if (parse == Parse::kBad) return {Kind::kNotAFrame};
      if (parse == Parse::kShort) return {Kind::kIncomplete};
      return fixed(pos + 3);
    }
    case Command::kInitialContent:
    case Command::kDisplayUpdate: {
      const qsizetype mark = stream.indexOf(kEndMark, 3);
      if (mark < 0)
        return {stream.size() > kMaxTextPayload + 3 ? Kind::kNotAFrame : Kind::kIncomplete};
      return {Kind::kFrame, mark + 1};
    }
    case Command::kWindowName:
      break;
  }
  // 'W': the first end mark that the check byte after it confirms.
  for (qsizetype mark = stream.indexOf(kEndMark, 3); mark >= 0;
       mark = stream.indexOf(kEndMark, mark + 1)) {
    if (mark + 1 >= stream.size()) return {Kind::kIncomplete};
    if (At(stream, mark + 1) == CheckByte(stream.sliced(2, mark - 1)))
      return {Kind::kFrame, mark + 2};
  }
  return {stream.size() > kMaxTextPayload + 4 ? Kind::kNotAFrame : Kind::kIncomplete};
}

}  // namespace ledcfg
