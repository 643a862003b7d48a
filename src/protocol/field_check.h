// The numeric fields an operator types or picks, and the check each one passes
// before any frame is built from it.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace ledcfg {

enum class Field {
  kTargetAddress,
  kNewAddress,
  kRowCount,
  kCharsPerRow,
  kChannel,
  kVolume,
  kBlinkCount,
};

struct FieldRange {
  Field field;
  const char16_t* label;  // as the window names the field
  int lo;
  int hi;
};

const FieldRange& RangeOf(Field field);

// One or more decimal digits, surrounding spaces allowed; full-width digits
// from a Chinese input method count as their ASCII digits.
std::optional<int> ParseDecimal(QStringView text);

// The field's value, or nothing when the text is not a whole number in range.
std::optional<int> CheckField(Field field, QStringView text);

// "<label>必须是<lo>到<hi>之间的整数！"
QString FieldErrorText(Field field);

}  // namespace ledcfg
