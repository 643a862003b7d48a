// SPDX-License-Identifier: MIT
#include "protocol/code_page_936.h"

#include <QString>
#include <array>
#include <memory>

#include "protocol/code_page_936_system.h"

namespace ledcfg {
namespace {

constexpr char kUnmappable = '?';

// The conversion of every BMP character, filled in as characters are first met.
// An entry is 0 when not yet known, 0x100 | b for one byte b, or lead << 8 | trail.
class Table {
 public:
  // Writes the character's bytes at `out` and gives the position after them.
  char* Append(char16_t c, char* out) {
    const quint16 entry = Entry(c);
    if (entry >= 0x200) *out++ = char(entry >> 8);
    *out++ = char(entry & 0xFF);
    return out;
  }

  bool Holds(char16_t c) { return Entry(c) != kUnmappableEntry; }

 private:
  static constexpr quint16 kUnmappableEntry = 0x100 | quint8(kUnmappable);

  quint16 Entry(char16_t c) {
    quint16& entry = entries_[c];
    if (entry == 0) entry = Lookup(c);
    return entry;
  }

  static quint16 Lookup(char16_t c) {
    const QByteArray bytes = SystemCodePage936(c);
    if (bytes.size() == 1) return quint16(0x100 | quint8(bytes[0]));
    if (bytes.size() == 2 && quint8(bytes[0]) >= 0x81) {
      return quint16(quint8(bytes[0]) << 8 | quint8(bytes[1]));
    }
    return kUnmappableEntry;
  }

  std::array<quint16, 0x10000> entries_{};
};

Table& SharedTable() {
  static const auto table = std::make_unique<Table>();
  return *table;
}

}  // namespace

QByteArray ToCodePage936(QStringView text) {
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  char* out = bytes.data();
  Table* table = nullptr;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      *out++ = char(c);
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
               QChar::isLowSurrogate(text[i + 1].unicode())) {
      // Nothing above U+FFFF is in the code page: one '?' for the whole character.
      *out++ = kUnmappable;
      ++i;
    } else if (QChar::isSurrogate(c)) {
      *out++ = kUnmappable;
    } else {
      if (!table) table = &SharedTable();
      out = table->Append(c, out);
    }
  }
  bytes.truncate(out - bytes.data());
  return bytes;
}

int UnmappableCharacters(QStringView text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) continue;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      ++i;
      ++count;
    } else if (QChar::isSurrogate(c) || !SharedTable().Holds(c)) {
      ++count;
    }
  }
  return count;
}

}  // namespace ledcfg
