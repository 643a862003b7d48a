// SPDX-License-Identifier: MIT
#include "serial/line_settings.h"

#include <QList>

namespace ledcfg {
namespace {

// Reads a text such as "9600,n,8,1" into line settings, all or nothing: the fields are taken in
// order, and the first bad one ends the parse without a value.
std::optional<LineSettings::Parity> ParityOf(QStringView letter) {
  if (letter.size() != 1) return std::nullopt;
  switch (letter[0].toLower().unicode()) {
    case u'n':
      return LineSettings::Parity::kNone;
    case u'e':
      return LineSettings::Parity::kEven;
    case u'o':
      return LineSettings::Parity::kOdd;
    case u'm':
      return LineSettings::Parity::kMark;
    case u's':
      return LineSettings::Parity::kSpace;
  }
  return std::nullopt;
}

// Compared as text, not as a number: "2.0" is refused.
std::optional<LineSettings::StopBits> StopBitsOf(QStringView text) {
  if (text == u"1") return LineSettings::StopBits::kOne;
  if (text == u"1.5") return LineSettings::StopBits::kOneAndHalf;
  if (text == u"2") return LineSettings::StopBits::kTwo;
  return std::nullopt;
}

}  // namespace

std::optional<LineSettings> ParseLineSettings(QStringView text) {
  // Empty fields are kept: "9600,,8,1" still has four and fails at its parity, while "9600,n,8"
  // has three and fails at the count.
  const QList<QStringView> fields = text.split(u',');
  if (fields.size() != 4) return std::nullopt;
  LineSettings settings;
  bool ok = false;
  settings.speed = fields[0].trimmed().toInt(&ok);
  // "0" and "-1" convert without error, so `ok` alone would let them through.
  if (!ok || settings.speed <= 0) return std::nullopt;
  const auto parity = ParityOf(fields[1].trimmed());
  if (!parity) return std::nullopt;
  settings.parity = *parity;
  settings.data_bits = fields[2].trimmed().toInt(&ok);
  if (!ok || settings.data_bits < 5 || settings.data_bits > 8) return std::nullopt;
  const auto stop_bits = StopBitsOf(fields[3].trimmed());
  if (!stop_bits) return std::nullopt;
  settings.stop_bits = *stop_bits;
  return settings;
}

}  // namespace ledcfg
