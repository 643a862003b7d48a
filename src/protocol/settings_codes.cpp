#include "protocol/settings_codes.h"

#include <array>

namespace ledcfg {
namespace {

struct TextCode {
  const char16_t* text;
  char code;
};

template <std::size_t N>
char Lookup(const std::array<TextCode, N>& table, char otherwise, QStringView text) {
  for (const TextCode& row : table) {
    if (text == QStringView(row.text)) return row.code;
  }
  return otherwise;
}

constexpr std::array<TextCode, 4> kSpeeds = {{
    {u"最快", '0'},
    {u"快", '1'},
    {u"中", '2'},
    {u"慢", '3'},
}};
constexpr char kOtherSpeed = '4';

constexpr std::array<TextCode, 3> kEffects = {{
    {u"上移百叶窗", '0'},
    {u"下移百叶窗", '1'},
    {u"上移闪烁", '2'},
}};
constexpr char kOtherEffect = '3';

// Not in list order: the cards take "居中" as '0'.
constexpr std::array<TextCode, 2> kAlignments = {{
    {u"上对齐", '1'},
    {u"居中", '0'},
}};
constexpr char kOtherAlignment = '2';

constexpr QStringView kForward = u"正向";

}  // namespace

quint8 DirectionValue(QStringView data_direction, QStringView oe_direction) {
  quint8 value = 0;
  if (data_direction == kForward) value += 1;
  if (oe_direction == kForward) value += 16;
  return value;
}

char MatrixLetter(MatrixSize size) {
  switch (size) {
    case MatrixSize::k16:
      return 'A';
    case MatrixSize::k24:
      return 'B';
    case MatrixSize::k32:
      break;
  }
  return 'C';
}

char SpeedCode(QStringView speed) { return Lookup(kSpeeds, kOtherSpeed, speed); }
char EffectCode(QStringView effect) { return Lookup(kEffects, kOtherEffect, effect); }
char AlignmentCode(QStringView alignment) {
  return Lookup(kAlignments, kOtherAlignment, alignment);
}

char BlinkCode(int blink_count) {
  Q_ASSERT(blink_count >= 0 && blink_count <= 9);
  return char('0' + blink_count);
}

}  // namespace ledcfg
