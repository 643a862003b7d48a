// SPDX-License-Identifier: MIT
// The operator's words: every field a command reads, the label the window
// gives it, the words it offers with the code each puts on the line, the
// range of a number, and its value after start-up. The window's lists, the
// command line's options, help and completion, the builders and what a frame
// is read back as all take them from here.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <span>

namespace ledcfg {

enum class Field {
  kTargetAddress,
  kNewAddress,
  kRowCount,
  kCharsPerRow,
  kDataDirection,
  kOeDirection,
  kMatrixSize,
  kMoveEffect,
  kMoveSpeed,
  kBlinkCount,
  kAlignment,
  kChannel,
  kVolume,
  kWindowNameText,
  kInitialText,
  kTestText,
  // Not a field: how many there are, which sizes every table of fields.
  kCount,
};
inline constexpr int kFieldCount = int(Field::kCount);

enum class FieldKind {
  kNumber,  // decimal digits within a range
  kWord,    // one of the words of a list, each with its code
  kText,    // sent as it stands, in code page 936
};

// A word of a list and the byte a frame carries for it.
struct Word {
  const char16_t* text;
  char code;
};

struct FieldSpec {
  Field field;
  FieldKind kind;
  const char* option;      // on the command line: --address
  const char* value_name;  // in its help: --address A
  const char16_t* label;   // as the window names the field
  const char* about;       // what it is, for the command line's help
  int lo = 0;              // kNumber
  int hi = 0;
  std::span<const Word> words;         // kWord, in the order the window lists them
  char other_code = 0;                 // kWord: the code of a text the list does not hold
  const char16_t* start_up = nullptr;  // the window's value after start-up; null: none
  const char* note = nullptr;          // said after the range in the command line's help
};

// 1 for the data direction, 16 for OE, added up: "正向" sets its bit.
inline constexpr Word kDirections[] = {{u"正向", 1}, {u"反向", 0}};

// The matrix letter; with no option selected the cards are told 32 dots.
inline constexpr Word kMatrixSizes[] = {{u"16", 'A'}, {u"24", 'B'}, {u"32", 'C'}};

// In the order the cards' own table lists the codes. A window screen's
// "左移" and "上移" are no effect of that table and fall to its last code.
inline constexpr Word kEffects[] = {
    {u"上移百叶窗", '0'}, {u"下移百叶窗", '1'}, {u"上移闪烁", '2'},
    {u"下移闪烁", '3'},   {u"左移", '3'},       {u"上移", '3'},
};

inline constexpr Word kSpeeds[] = {
    {u"最快", '0'}, {u"快", '1'}, {u"中", '2'}, {u"慢", '3'}, {u"最慢", '4'},
};

// Not in list order: the cards take "居中" as '0'.
inline constexpr Word kAlignments[] = {{u"上对齐", '1'}, {u"居中", '0'}, {u"下对齐", '2'}};

// Every field, in the order of Field. Where a field's value after start-up
// is a word, it is the word of its list.
// clang-format off
inline constexpr FieldSpec kFields[] = {
  // Field                 Kind                Option         Value Label           About
  {Field::kTargetAddress,  FieldKind::kNumber, "address",     "A", u"当前屏号",     "target address",     0, 255, {}, 0, u"255", "0 is every device"},
  {Field::kNewAddress,     FieldKind::kNumber, "new-address", "N", u"修改屏号",     "new address",        1, 255, {}, 0, u"1"},
  {Field::kRowCount,       FieldKind::kNumber, "rows",        "N", u"行数",         "rows",               0, 255, {}, 0, u"1"},
  {Field::kCharsPerRow,    FieldKind::kNumber, "chars",       "N", u"每行汉字数",   "characters per row", 0, 255, {}, 0, u"2"},
  {Field::kDataDirection,  FieldKind::kWord,   "data",        "D", u"数据正反向",   "data direction",     0, 0, kDirections,  0,   kDirections[0].text},
  {Field::kOeDirection,    FieldKind::kWord,   "oe",          "D", u"OE正反向",     "OE direction",       0, 0, kDirections,  0,   kDirections[1].text},
  {Field::kMatrixSize,     FieldKind::kWord,   "matrix",      "M", u"点阵选择",     "dot matrix",         0, 0, kMatrixSizes, 'C', kMatrixSizes[2].text},
  {Field::kMoveEffect,     FieldKind::kWord,   "effect",      "E", u"移动效果",     "movement effect",    0, 0, kEffects,     '3', kEffects[4].text},
  {Field::kMoveSpeed,      FieldKind::kWord,   "speed",       "S", u"移动速度",     "movement speed",     0, 0, kSpeeds,      '4', kSpeeds[1].text},
  {Field::kBlinkCount,     FieldKind::kNumber, "blink",       "N", u"闪烁次数",     "blink count",        0, 9, {}, 0, u"5"},
  {Field::kAlignment,      FieldKind::kWord,   "align",       "T", u"对齐方式",     "alignment",          0, 0, kAlignments,  '2', kAlignments[1].text},
  {Field::kChannel,        FieldKind::kNumber, "channel",     "N", u"信道",         "wireless channel",   0, 99, {}, 0, u"23"},
  {Field::kVolume,         FieldKind::kNumber, "volume",      "N", u"喇叭音量",     "speaker volume",     0, 99, {}, 0, nullptr},
  {Field::kWindowNameText, FieldKind::kText,   "text",        "T", u"窗口名称",     "the window name",    0, 0, {}, 0, u"01行政服务中心"},
  {Field::kInitialText,    FieldKind::kText,   "text",        "T", u"初始显示内容", "the initial display content", 0, 0, {}, 0, u"欢迎光临"},
  {Field::kTestText,       FieldKind::kText,   "text",        "T", u"测试显示内容", "the text to display", 0, 0, {}, 0, u"测试通信协议！"},
};
// clang-format on
constexpr bool FieldsInOrder() {
  for (int i = 0; i < int(std::size(kFields)); ++i) {
    if (int(kFields[i].field) != i) return false;
  }
  return std::size(kFields) == kFieldCount;
}
// A field's row is found by its number: one out of place is another's.
static_assert(FieldsInOrder(), "the field table has one row for each field, in their order");

const FieldSpec& SpecOf(Field field);
std::span<const FieldSpec> Fields();

// For the window's layout, which names its controls by these.
constexpr const char16_t* LabelOf(Field field) { return kFields[int(field)].label; }
constexpr const char16_t* StartUpOf(Field field) { return kFields[int(field)].start_up; }

// The channels a master module holds, which the window's channel list
// offers; a frame carries two digits, so cards and speakers may take more.
inline constexpr int kMasterChannelLo = 0;
inline constexpr int kMasterChannelHi = 31;

// The texts of the words, in their order.
QStringList Texts(std::span<const Word> words);

// The code of a word; a text the list does not hold takes the field's other code.
char CodeOf(Field field, QStringView text);
// Every word that puts `code` on the line, as "下移闪烁/左移/上移"; empty for none.
QString WordsOfCode(Field field, char code);
// The first word that puts `code` on the line; empty for none.
QString FirstWordOf(Field field, char code);

// The effect lists of the window: what start-up puts in it, what a window
// screen's rule leaves there, and a combined screen's four effects.
inline constexpr std::span<const Word> kStartUpEffects = std::span(kEffects).subspan(4, 2);
inline constexpr std::span<const Word> kWindowScreenEffects = std::span(kEffects).subspan(4, 1);
inline constexpr std::span<const Word> kCombinedScreenEffects = std::span(kEffects).first(4);

// The text without the white space around it (space, tab, the ideographic
// space), as every field but the texts is read.
QStringView TrimmedField(QStringView text);

// One or more decimal digits; surrounding white space (space, tab, the
// ideographic space) is ignored and full-width digits from a Chinese input
// method count as their ASCII digits.
std::optional<int> ParseDecimal(QStringView text);

// The field's value, or nothing when the text is not a whole number in range.
std::optional<int> CheckNumber(Field field, QStringView text);

// A command's fields as the operator's texts, one per field. Where the
// window's list gives the code of the item picked, that is the code the
// frame carries: a word shown is not looked up again.
class CommandFields {
 public:
  const QString& operator[](Field field) const { return texts_[int(field)]; }
  QString& operator[](Field field) { return texts_[int(field)]; }
  void SetCode(Field field, char code) { codes_[int(field)] = code; }
  std::optional<char> code(Field field) const { return codes_[int(field)]; }

 private:
  std::array<QString, kFieldCount> texts_;
  std::array<std::optional<char>, kFieldCount> codes_{};
};

// The window's values after start-up; a field without one stays empty.
CommandFields StartUpFields();

}  // namespace ledcfg
