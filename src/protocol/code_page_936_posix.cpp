// SPDX-License-Identifier: MIT
#include <QStringDecoder>
#include <QStringEncoder>

#include "protocol/code_page_936.h"
#include "protocol/code_page_936_system.h"

namespace ledcfg {

QByteArray SystemCodePage936(char16_t c) {
  // A fresh encoder each time: the converter's error flag does not reset.
  QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
  const QChar qc(c);
  QByteArray out = encoder.encode(QStringView(&qc, 1));
  if (encoder.hasError()) return {};
  return out;
}

bool CodePage936Available() { return QStringEncoder("GBK").isValid(); }

QString FromCodePage936(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  QStringDecoder decoder("GBK");
  return decoder.decode(bytes);
}

}  // namespace ledcfg
