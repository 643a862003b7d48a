/*
 * Turns a text into a command frame: the text is converted to code page 936, its bytes from 0x80
 * up are split into nibble pairs, and Envelope wraps the result with the address and command
 * letter. The three named builders differ only in the letter and the check byte. A text over the
 * limit gives nothing, and that passes up unchanged to the caller.
 */
#include "protocol/text_frames.h"

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"

namespace ledcfg {

std::optional<TextPayload> EncodeTextPayload(QStringView text) {
  // Every character gives at least one payload byte, and even one above U+FFFF
  // takes no more than two UTF-16 units: a longer text cannot fit.
  if (text.size() > 2 * qsizetype(kMaxTextPayload)) return std::nullopt;
  const QByteArray converted = ToCodePage936(text);
  TextPayload payload;
  payload.text_bytes = int(converted.size());
  // Room for the worst case, every byte split in two, since the loop writes through a bare pointer
  // without a bounds check.
  payload.bytes.resize(converted.size() * 2);
  char* out = payload.bytes.data();
  for (char c : converted) {
    // Unsigned, since a signed char would make high bytes negative and pass the test below. 0xD6
    // goes out as 0D 06.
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

std::optional<TextFrame> BuildTextFrame(quint8 address, char letter, QStringView text,
                                        bool with_check_byte) {
  std::optional<TextPayload> payload = EncodeTextPayload(text);
  if (!payload) return std::nullopt;
  return TextFrame{Envelope(address, letter, payload->bytes, with_check_byte), payload->text_bytes};
}

std::optional<TextFrame> WindowNameFrame(quint8 address, QStringView text) {
  return BuildTextFrame(address, 'W', text, true);
}

std::optional<TextFrame> InitialContentFrame(quint8 address, QStringView text) {
  return BuildTextFrame(address, 'S', text, false);
}

std::optional<TextFrame> DisplayUpdateFrame(quint8 address, QStringView text) {
  return BuildTextFrame(address, 'D', text, false);
}

}  // namespace ledcfg
