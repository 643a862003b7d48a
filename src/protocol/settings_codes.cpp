#include "protocol/settings_codes.h"

#include <array>

namespace ledcfg {
namespace {

struct TextCode {
  const char16_t* text;
  char code;
};

// Texts are compared in the order of the rows; the last row's code takes
// every text the others do not list, and its text is the list's own for it.
template <std::size_t N>
char CodeOf(const std::array<TextCode, N>& table, QStringView text) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (text == QStringView(table[i].text)) return table[i].code;
  }
  return table[N - 1].code;
}

template <std::size_t N>
QString TextOf(const std::array<TextCode, N>& table, char code) {
  for (const TextCode& row : table) {
    if (row.code == code) return QString::fromUtf16(row.text);
  }
  return {};
}

constexpr std::array<TextCode, 5> kSpeeds = {{
    {u"最快", '0'},
    {u"快", '1'},
    {u"中", '2'},
    {u"慢", '3'},
    {u"最慢", '4'},
}};

// "左移" and "上移" of a window screen fall to the last row too.
constexpr std::array<TextCode, 4> kEffects = {{
    {u"上移百叶窗", '0'},
    {u"下移百叶窗", '1'},
    {u"上移闪烁", '2'},
    {u"下移闪烁", '3'},
}};

// Not in list order: the cards take "居中" as '0'.
constexpr std::array<TextCode, 3> kAlignments = {{
    {u"上对齐", '1'},
    {u"居中", '0'},
    {u"下对齐", '2'},
}};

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

char SpeedCode(QStringView speed) { return CodeOf(kSpeeds, speed); }
char EffectCode(QStringView effect) { return CodeOf(kEffects, effect); }
char AlignmentCode(QStringView alignment) { return CodeOf(kAlignments, alignment); }

QString SpeedText(char code) { return TextOf(kSpeeds, code); }
QString EffectText(char code) { return TextOf(kEffects, code); }
QString AlignmentText(char code) { return TextOf(kAlignments, code); }
QString DirectionText(bool forward) {
  return forward ? kForward.toString() : QStringLiteral("反向");
}

char BlinkCode(int blink_count) {
  Q_ASSERT(blink_count >= 0 && blink_count <= 9);
  return char('0' + blink_count);
}

}  // namespace ledcfg
