// SPDX-License-Identifier: MIT
#include "protocol/frame_decoder.h"

#include "protocol/envelope.h"
#include "protocol/text_payload.h"

namespace ledcfg {
namespace {

quint8 At(QByteArrayView bytes, qsizetype i) { return quint8(bytes[i]); }

// The second byte stops at 0xC3 because an address has only two bits above its low six.
bool IsAddressPair(QByteArrayView bytes) {
  return bytes.size() >= 2 && At(bytes, 0) >= 0x80 && At(bytes, 0) <= 0xBF &&
         At(bytes, 1) >= 0xC0 && At(bytes, 1) <= 0xC3;
}

}  // namespace

DecodeOutcome DecodeFrame(QByteArrayView bytes) {
  // The shortest frame is the address pair, a letter and an end mark; this also makes reading
  // bytes[2] below valid.
  if (bytes.size() < 4) return {std::nullopt, QStringLiteral("too short for a frame"), "too-short"};
  if (!IsAddressPair(bytes)) {
    return {std::nullopt, QStringLiteral("does not begin with an address pair"), "no-address-pair"};
  }
  const CommandSpec* entry = CommandOfLetter(bytes[2]);
  if (!entry) {
    return {std::nullopt, QStringLiteral("unknown command letter 0x%1").arg(HexByte(At(bytes, 2))),
            "unknown-letter"};
  }
  DecodedFrame frame;
  frame.command = entry->command;
  frame.entry = entry;
  // Undoes AddressPair: 0x88 0xC3 gives 3 << 6 | 8, which is 200.
  frame.address = (At(bytes, 1) - 0xC0) << 6 | (At(bytes, 0) & 0x3F);
  // The layout fills in the frame as it reads; on a problem that partial result is dropped and
  // only the text and code are returned.
  const DecodeProblem problem = entry->layout->read(*entry, bytes, frame);
  if (problem) return {std::nullopt, problem.text, problem.code};
  return {frame, {}};
}

// Judges each byte as soon as it is there, so a stream that cannot begin a frame is refused at
// once instead of waiting for more. Only with the letter known can the row's layout measure the
// rest.
FrameStart FindFrame(QByteArrayView stream) {
  using Kind = FrameStart::Kind;
  if (stream.isEmpty()) return {Kind::kIncomplete};
  if (At(stream, 0) < 0x80 || At(stream, 0) > 0xBF) return {Kind::kNotAFrame};
  if (stream.size() < 2) return {Kind::kIncomplete};
  if (!IsAddressPair(stream)) return {Kind::kNotAFrame};
  if (stream.size() < 3) return {Kind::kIncomplete};
  const CommandSpec* entry = CommandOfLetter(stream[2]);
  if (!entry) return {Kind::kNotAFrame};
  return entry->layout->measure(*entry, stream);
}

// Three bytes for address pair and letter, two for end mark and check byte.
qsizetype LongestFrame() { return 3 + kMaxTextPayload + 2; }

}  // namespace ledcfg
