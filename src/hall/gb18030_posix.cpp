// SPDX-License-Identifier: MIT
#include <QStringDecoder>

#include "hall/gb18030.h"

namespace ledcfg {

std::optional<QString> FromGb18030(QByteArrayView bytes) {
  // A fresh decoder each time: an error, once met, stays with a decoder.
  QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace ledcfg
