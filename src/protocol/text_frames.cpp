#include "protocol/text_frames.h"

#include "protocol/code_page_936.h"
#include "protocol/envelope.h"

namespace ledcfg {

std::optional<TextPayload> EncodeTextPayload(QStringView text) {
  const QByteArray converted = ToCodePage936(text);
  TextPayload payload;
  payload.text_bytes = int(converted.size());
  payload.bytes.reserve(converted.size() * 2);
  for (char byte : converted) {
    if (quint8(byte) <= 0x7F) {
      payload.bytes += byte;
    } else {
      payload.bytes += NibblePair(quint8(byte));
    }
    if (payload.bytes.size() > kMaxTextPayload) return std::nullopt;
  }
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
