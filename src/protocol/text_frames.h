// The text commands: window name 'W', initial content 'S', display update 'D'.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace ledcfg {

// Frame positions are counted in a signed 16-bit integer from 3 on the cards.
inline constexpr int kMaxTextPayload = 32765;

struct TextPayload {
  QByteArray bytes;    // code page 936, each byte from 0x80 up as a nibble pair
  int text_bytes = 0;  // n: bytes of the converted text
};

struct TextFrame {
  QByteArray frame;
  int text_bytes = 0;
};

// Nothing when the payload would not fit the cards' limit.
std::optional<TextPayload> EncodeTextPayload(QStringView text);

std::optional<TextFrame> BuildTextFrame(quint8 address, char letter, QStringView text,
                                        bool with_check_byte);

std::optional<TextFrame> WindowNameFrame(quint8 address, QStringView text);
std::optional<TextFrame> InitialContentFrame(quint8 address, QStringView text);
std::optional<TextFrame> DisplayUpdateFrame(quint8 address, QStringView text);

}  // namespace ledcfg
