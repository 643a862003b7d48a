// SPDX-License-Identifier: MIT
#include "protocol/text_payload.h"

#include <algorithm>
#include <array>
#include <vector>

#include "protocol/code_page_936.h"

namespace ledcfg {
namespace {

quint8 At(QByteArrayView bytes, qsizetype i) { return quint8(bytes[i]); }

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
    reading.ambiguous = start.plausible > 1 || (start.plausible == 0 && start.valid > 1);
    State state = State::kStart;
    for (qsizetype i = 0; i < m;) {
      const bool pair = TakesPair(i, state);
      const quint8 byte = pair ? Paired(i) : At(payload_, i);
      reading.converted += char(byte);
      state = Step(state, byte).next;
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

}  // namespace

qsizetype TextPayloadSize(QStringView text) {
  const QByteArray converted = ToCodePage936(text);
  return converted.size() +
         std::count_if(converted.begin(), converted.end(), [](char c) { return quint8(c) > 0x7F; });
}

std::optional<TextPayload> EncodeTextPayload(QStringView text) {
  // Every character gives at least one payload byte, and even one above U+FFFF
  // takes no more than two UTF-16 units: a longer text cannot fit.
  if (text.size() > 2 * qsizetype(kMaxTextPayload)) return std::nullopt;
  return EncodeConvertedText(ToCodePage936(text));
}

std::optional<TextPayload> EncodeConvertedText(QByteArrayView converted) {
  if (converted.size() > kMaxTextPayload) return std::nullopt;
  TextPayload payload;
  payload.text_bytes = int(converted.size());
  payload.bytes.resize(converted.size() * 2);
  char* out = payload.bytes.data();
  for (char c : converted) {
    const quint8 byte = quint8(c);
    if (byte <= 0x7F) {
      *out++ = c;
    } else {
      *out++ = char(byte >> 4);
      *out++ = char(byte & 0x0F);
    }
  }
  payload.bytes.truncate(out - payload.bytes.data());
  if (payload.bytes.size() > kMaxTextPayload) return std::nullopt;
  return payload;
}

std::optional<TextReading> ReadTextPayload(QByteArrayView payload) {
  return PayloadReader(payload).Read();
}

}  // namespace ledcfg
