// SPDX-License-Identifier: MIT
#include "protocol/vocabulary.h"

namespace ledcfg {
namespace {

// Above every range, so a long run of digits cannot overflow.
constexpr int kTooLarge = 100000;

// Only ASCII and full-width digits count; any other character gives nothing, and ParseDecimal then
// refuses the whole text.
std::optional<int> DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'０' && u <= u'９') return u - u'０';
  return std::nullopt;
}

// The no-break space too: spreadsheets and word processors put it around
// numbers, where it looks like any other.
bool IsSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0'; }

}  // namespace

static_assert(
    [] {
      for (int i = 0; i < kFieldCount; ++i) {
        if (int(kFields[i].field) != i) return false;
      }
      return true;
    }(),
    "kFields is in the order of Field");

// Field::kCount has no row: asking for it would read past the table's end.
const FieldSpec& SpecOf(Field field) { return kFields[int(field)]; }

std::span<const FieldSpec> Fields() { return kFields; }

QStringList Texts(std::span<const Word> words) {
  QStringList texts;
  for (const Word& word : words) texts << QString::fromUtf16(word.text);
  return texts;
}

char CodeOf(Field field, QStringView text) {
  const FieldSpec& entry = SpecOf(field);
  for (const Word& word : entry.words) {
    // The match is exact and nothing is trimmed: for kMatrixSize "24" gives 'B', but "24" with a
    // space after it falls to 'C'.
    if (text == QStringView(word.text)) return word.code;
  }
  return entry.other_code;
}

QString WordsOfCode(Field field, char code) {
  QStringList words;
  for (const Word& word : SpecOf(field).words) {
    if (word.code == code) words << QString::fromUtf16(word.text);
  }
  return words.join(QLatin1Char('/'));
}

QString FirstWordOf(Field field, char code) {
  // List order decides where words share a code: kMoveEffect's '3' gives "下移闪烁", not "左移" or "上移".
  for (const Word& word : SpecOf(field).words) {
    if (word.code == code) return QString::fromUtf16(word.text);
  }
  return {};
}

QStringView TrimmedField(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  // A view into the caller's text, which has to outlive it; a text of white space alone gives an
  // empty one.
  return text.sliced(begin, end - begin);
}

std::optional<int> ParseDecimal(QStringView text) {
  const QStringView digits = TrimmedField(text);
  if (digits.isEmpty()) return std::nullopt;
  int value = 0;
  for (QChar c : digits) {
    const std::optional<int> digit = DigitValue(c);
    if (!digit) return std::nullopt;
    // Capped at every digit, so the largest product is 100000 * 10 + 9, which fits an int.
    value = qMin(value * 10 + *digit, kTooLarge);
  }
  return value;
}

std::optional<int> CheckNumber(Field field, QStringView text) {
  const FieldSpec& entry = SpecOf(field);
  const std::optional<int> value = ParseDecimal(text);
  // Both ends belong to the range: kNewAddress takes 1 and 255, not 0 or 256. A capped value is
  // above every hi and is refused here.
  if (!value || *value < entry.lo || *value > entry.hi) return std::nullopt;
  return value;
}

CommandFields StartUpFields() {
  CommandFields fields;
  for (const FieldSpec& entry : kFields) {
    // Sets texts only, so code() stays empty for every field; kVolume has no start-up value and is
    // skipped.
    if (entry.start_up) fields[entry.field] = QString::fromUtf16(entry.start_up);
  }
  return fields;
}

}  // namespace ledcfg
