// SPDX-License-Identifier: MIT
#include "hall/gb18030.h"

namespace ledcfg {

// Decodes by cutting the bytes at each lone 80, giving the pieces between to FromGb18030 and
// putting a euro sign at each cut; one bad piece fails the whole text.
std::optional<QString> DecodeCodePage936(QByteArrayView bytes) {
  constexpr quint8 kEuro = 0x80;
  QString text;
  qsizetype piece = 0;
  for (qsizetype at = 0; at < bytes.size();) {
    const quint8 byte = quint8(bytes[at]);
    if (byte == kEuro) {
      const std::optional<QString> before = FromGb18030(bytes.sliced(piece, at - piece));
      if (!before) return std::nullopt;
      text += *before + QChar(0x20AC);
      piece = ++at;
    } else if (byte < kEuro || byte == 0xFF) {
      ++at;
    } else {
      // A lead byte: its pair, or a four-byte sequence when a digit follows.
      const bool four = at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9';
      // Stepping over the whole sequence keeps an 80 in second place, as in 81 80, from being cut
      // out as a euro sign.
      at = qMin(bytes.size(), at + (four ? 4 : 2));
    }
  }
  const std::optional<QString> rest = FromGb18030(bytes.sliced(piece));
  if (!rest) return std::nullopt;
  return text + *rest;
}

}  // namespace ledcfg
