// SPDX-License-Identifier: MIT
// A text as the screens take it: code page 936, each byte from 0x80 up sent
// as a nibble pair; and such a payload read back into its text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <optional>

namespace ledcfg {

// Frame positions are counted in a signed 16-bit integer from 3 on the cards.
inline constexpr int kMaxTextPayload = 32765;

struct TextPayload {
  QByteArray bytes;    // code page 936, each byte from 0x80 up as a nibble pair
  int text_bytes = 0;  // n: bytes of the converted text
};

// Nothing when the payload would not fit the cards' limit.
std::optional<TextPayload> EncodeTextPayload(QStringView text);
// The same for a text already in code page 936.
std::optional<TextPayload> EncodeConvertedText(QByteArrayView converted);
// How many bytes the payload of `text` takes, whether it fits or not.
qsizetype TextPayloadSize(QStringView text);

struct TextReading {
  QByteArray converted;  // the text's bytes in code page 936
  // A raw byte 08..0F reads like the first half of a nibble pair: more than
  // one reading of the payload was valid code page 936.
  bool ambiguous = false;
};

// Nothing when the payload holds a byte from 0x80 up, which no text sends.
// Every other payload has a reading: its bytes taken one by one are valid
// code page 936, if only as control bytes.
std::optional<TextReading> ReadTextPayload(QByteArrayView payload);

}  // namespace ledcfg
