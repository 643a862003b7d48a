/*
 * Turns the text of a numeric field into a checked number, or into nothing. The text is trimmed
 * and read digit by digit, then compared with the field's row in one table of limits. The error
 * message takes its label and limits from that same row, so what is enforced and what the operator
 * is told change together.
 */
#include "protocol/field_check.h"

#include <array>

namespace ledcfg {
namespace {

// RangeOf searches by field, so the order of the rows is free, but a field passed to it without a
// row here reaches Q_UNREACHABLE.
constexpr std::array<FieldRange, 7> kRanges = {{
    {Field::kTargetAddress, u"当前屏号", 0, 255},
    {Field::kNewAddress, u"修改屏号", 0, 255},
    {Field::kRowCount, u"行数", 0, 255},
    {Field::kCharsPerRow, u"每行汉字数", 0, 255},
    {Field::kChannel, u"信道", 0, 99},
    {Field::kVolume, u"喇叭音量", 0, 99},
    {Field::kBlinkCount, u"闪烁次数", 0, 9},
}};

// Above every range, so a long run of digits cannot overflow.
constexpr int kTooLarge = 100000;

std::optional<int> DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'０' && u <= u'９') return u - u'０';
  return std::nullopt;
}

bool IsSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

}  // namespace

const FieldRange& RangeOf(Field field) {
  for (const FieldRange& range : kRanges) {
    if (range.field == field) return range;
  }
  Q_UNREACHABLE();
}

// Blank text, a sign, a decimal point or a space between digits gives nothing; leading zeros are
// accepted, so "007" is 7.
std::optional<int> ParseDecimal(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  int value = 0;
  for (qsizetype i = begin; i < end; ++i) {
    const std::optional<int> digit = DigitValue(text[i]);
    if (!digit) return std::nullopt;
    // Capping at every digit keeps the product within int: at most 100000 * 10 + 9. Once capped,
    // the value stays at the cap, above every range.
    value = qMin(value * 10 + *digit, kTooLarge);
  }
  return value;
}

std::optional<int> CheckField(Field field, QStringView text) {
  const std::optional<int> value = ParseDecimal(text);
  const FieldRange& range = RangeOf(field);
  if (!value || *value < range.lo || *value > range.hi) return std::nullopt;
  return value;
}

QString FieldErrorText(Field field) {
  const FieldRange& range = RangeOf(field);
  return QString::fromUtf16(range.label) + QStringLiteral("必须是") + QString::number(range.lo) +
         QStringLiteral("到") + QString::number(range.hi) + QStringLiteral("之间的整数！");
}

}  // namespace ledcfg
