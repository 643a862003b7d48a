// SPDX-License-Identifier: MIT
#include "protocol/printable.h"

namespace ledcfg {
namespace {

QString Hex(char16_t c, int digits) {
  return QString::number(c, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Format characters, which no terminal draws but which change how what is
// around them is drawn or read, and lone halves of a surrogate pair.
bool IsHidden(QChar c) {
  return c.category() == QChar::Other_Format || c.isSurrogate() || c.unicode() == 0x2028 ||
         c.unicode() == 0x2029;
}

}  // namespace

QString Printable(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      shown += c;
      shown += text[++i];
    } else if (IsControl(c.unicode())) {
      shown += QStringLiteral("\\x") + Hex(c.unicode(), 2);
    } else if (IsHidden(c)) {
      shown += QStringLiteral("\\u") + Hex(c.unicode(), 4);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace ledcfg
