// SPDX-License-Identifier: MIT
#include "panel/layout.h"

#include "protocol/vocabulary.h"

namespace ledcfg {
namespace {

using K = ControlKind;
using F = FontKind;
using D = Field;
constexpr bool kRed = true;
constexpr bool kHidden = true;

// A field's label is the window's word for it, and a text the operator sees
// first is the field's value after start-up.
// clang-format off
constexpr ControlLayout kLayout[] = {
  // Name,         kind,         container, left, top, width, height (twips), caption or first text, font, red, hidden
  {"Label1",       K::kLabel,    nullptr,  240,  120,  615,  255,  u"串口",                                                      F::kHei105Bold},
  {"Combo1",       K::kList,     nullptr,  720,  120,  855,  300,  u"COM1",                                                      F::kWindow},
  {"spDTR",        K::kLamp,     nullptr,  1560, 120,  405,  240,  nullptr,                                                      F::kWindow},
  {"Label2",       K::kFitLabel, nullptr,  2040, 120,  900,  210,  LabelOf(D::kTargetAddress),                                   F::kHei105Bold},
  {"Combo2",       K::kList,     nullptr,  3000, 120,  855,  300,  u"0",                                                         F::kWindow},
  {"Frame5",       K::kFrame,    nullptr,  3960, 0,    3135, 615,  u"设备类型",                                                  F::kHei105},
  {"Option3(0)",   K::kOption,   "Frame5", 120,  300,  900,  255,  u"窗口屏",                                                    F::kWindow},
  {"Option3(1)",   K::kOption,   "Frame5", 1080, 300,  855,  255,  u"综合屏",                                                    F::kWindow},
  {"Option3(2)",   K::kOption,   "Frame5", 2160, 300,  855,  255,  u"喇叭",                                                      F::kWindow},
  {"Command3",     K::kButton,   nullptr,  7080, 0,    1455, 615,  u"退     出",                                                 F::kSong105Bold},
  {"Label10",      K::kFitLabel, nullptr,  120,  720,  5610, 180,  u"注1：被设屏号选择0时，为广播设置（T418板广播不修改地址！)", F::kSong9Bold, kRed},

  {"Frame1",       K::kFrame,    nullptr,  120,  960,  3060, 3135, u"基本设置",                                                  F::kHei105Bold},
  {"Label7",       K::kFitLabel, "Frame1", 120,  360,  840,  210,  LabelOf(D::kNewAddress),                                      F::kSong105},
  {"Combo8",       K::kList,     "Frame1", 1200, 240,  855,  300,  StartUpOf(D::kNewAddress),                                    F::kWindow},
  {"Label3",       K::kLabel,    "Frame1", 600,  720,  615,  375,  LabelOf(D::kRowCount),                                        F::kSong105},
  {"Combo3",       K::kList,     "Frame1", 1200, 600,  855,  300,  u"1",                                                         F::kWindow},
  {"Label4",       K::kFitLabel, "Frame1", 120,  1080, 1050, 210,  LabelOf(D::kCharsPerRow),                                     F::kSong105},
  {"Combo4",       K::kList,     "Frame1", 1200, 960,  855,  300,  u"4",                                                         F::kWindow},
  {"Label5",       K::kFitLabel, "Frame1", 120,  1440, 1050, 210,  LabelOf(D::kDataDirection),                                   F::kSong105},
  {"Combo5",       K::kList,     "Frame1", 1200, 1320, 855,  300,  kDirections[0].text,                                          F::kWindow},
  {"Label8(0)",    K::kFitLabel, "Frame1", 360,  1800, 840,  210,  LabelOf(D::kOeDirection),                                     F::kSong105},
  {"Combo6",       K::kList,     "Frame1", 1200, 1680, 855,  300,  kDirections[0].text,                                          F::kWindow},
  {"Frame6",       K::kFrame,    "Frame1", 120,  2040, 2775, 615,  LabelOf(D::kMatrixSize),                                      F::kHei105},
  {"Option2(0)",   K::kOption,   "Frame6", 120,  300,  1095, 255,  u"16点阵",                                                    F::kWindow},
  {"Option2(1)",   K::kOption,   "Frame6", 960,  300,  855,  255,  u"24点阵",                                                    F::kWindow},
  {"Option2(2)",   K::kOption,   "Frame6", 1800, 300,  855,  255,  u"32点阵",                                                    F::kWindow},
  {"Command1",     K::kButton,   "Frame1", 120,  2640, 2775, 375,  u"修改设置",                                                  F::kSong105Bold},

  {"Frame2",       K::kFrame,    nullptr,  3240, 960,  2775, 3135, u"初始显示内容设置",                                          F::kHei105Bold},
  {"RichTextBox3", K::kTextBox,  "Frame2", 120,  240,  2535, 975,  StartUpOf(D::kWindowNameText),                                F::kSong9},
  {"Command2",     K::kButton,   "Frame2", 120,  1200, 2535, 375,  u"设置窗口名称",                                              F::kSong9Bold},
  {"RichTextBox1", K::kTextBox,  "Frame2", 120,  1680, 2535, 975,  StartUpOf(D::kInitialText),                                   F::kSong9},
  {"Command6",     K::kButton,   "Frame2", 120,  2640, 2535, 375,  u"设置初始显示内容",                                          F::kSong9Bold},
  // The volume controls take the place of Frame2 while it is hidden.
  {"Lab_Vol",      K::kFitLabel, nullptr,  3960, 1200, 840,  210,  LabelOf(D::kVolume),                                          F::kSong105, false, kHidden},
  {"Comb_vol",     K::kList,     nullptr,  4920, 1200, 615,  300,  u"0",                                                         F::kWindow, false, kHidden},
  {"Cmd_vol",      K::kButton,   nullptr,  3480, 2160, 2415, 375,  u"音量设置",                                                  F::kSong105Bold, false, kHidden},

  {"Frame7",       K::kFrame,    nullptr,  6120, 600,  2415, 1095, u"无线信道",                                                  F::kHei105Bold},
  {"Label19",      K::kFitLabel, "Frame7", 120,  300,  420,  210,  LabelOf(D::kChannel),                                         F::kSong105},
  {"Combo12",      K::kList,     "Frame7", 550,  240,  615,  300,  u"0",                                                         F::kWindow},
  {"Command5",     K::kButton,   "Frame7", 1080, 600,  1200, 375,  kCardsCaption,                                                F::kSong9Bold},
  // The master module's buttons belong to the window but lie over Frame7.
  {"Command8",     K::kButton,   nullptr,  7440, 750,  975,  375,  u"主控读取",                                                  F::kSong9Bold},
  {"Command9",     K::kButton,   nullptr,  6240, 1200, 975,  375,  u"主控修改",                                                  F::kSong9Bold},

  {"Frame3",       K::kFrame,    nullptr,  6120, 1680, 2415, 2415, u"扩展设置",                                                  F::kHei105Bold},
  {"Label17",      K::kFitLabel, "Frame3", 120,  360,  840,  210,  LabelOf(D::kMoveEffect),                                      F::kSong105},
  {"Combo7",       K::kList,     "Frame3", 960,  240,  1095, 300,  kSpeeds[1].text,                                              F::kWindow},
  {"Label9",       K::kFitLabel, "Frame3", 120,  720,  840,  210,  kLeftSpeedCaption,                                            F::kSong105},
  {"Combo9",       K::kList,     "Frame3", 960,  600,  1095, 300,  kSpeeds[1].text,                                              F::kWindow},
  {"Label11(0)",   K::kFitLabel, "Frame3", 120,  1080, 840,  210,  LabelOf(D::kBlinkCount),                                      F::kSong105},
  {"Combo10",      K::kList,     "Frame3", 960,  960,  1095, 300,  u"0",                                                         F::kWindow},
  {"Label11(1)",   K::kFitLabel, "Frame3", 120,  1440, 840,  210,  LabelOf(D::kAlignment),                                       F::kSong105},
  {"Combo11",      K::kList,     "Frame3", 960,  1440, 1095, 300,  u"0",                                                         F::kWindow},
  {"Label11(2)",   K::kFitLabel, "Frame3", 120,  1680, 840,  210,  u"(24点阵)",                                                  F::kSong105},
  {"Command4",     K::kButton,   "Frame3", 120,  1920, 2175, 375,  u"扩展设置",                                                  F::kSong105Bold},

  {"Line1",        K::kLine,     nullptr,  240,  4185, 8040, 45,   nullptr,                                                      F::kWindow},

  {"Frame4",       K::kFrame,    nullptr,  120,  4320, 8415, 2415, u"测试显示指令",                                              F::kHei12},
  {"RichTextBox2", K::kTextBox,  "Frame4", 120,  360,  7695, 855,  StartUpOf(D::kTestText),                                      F::kSong9},
  {"Command7",     K::kButton,   "Frame4", 120,  1320, 3255, 375,  u"测试显示内容更新指令",                                      F::kSong105Bold},
  {"Label12",      K::kFitLabel, "Frame4", 3840, 1320, 4530, 180,  u"注1：通过输入\"~\"分割显示内容(目前只支持单行)！",          F::kSong9Bold, kRed},
  {"Label6",       K::kFitLabel, "Frame4", 3840, 1560, 4335, 180,  u"注2：单次发送不要超过100个字符（50个汉字）！",              F::kSong9Bold, kRed},
  {"Label15",      K::kFitLabel, "Frame4", 3840, 1800, 4485, 180,  u"注3：默认红色，'&R'红色、'&G'绿色、'&Y'黄色！",             F::kSong9Bold, kRed},
  {"Label16",      K::kFitLabel, "Frame4", 3840, 2040, 1395, 180,  u"注4：\"#\"换行！",                                          F::kSong9Bold, kRed},
  {"Label13",      K::kFitLabel, "Frame4", 120,  1800, 3465, 210,  u".001C04S1(屏号001单行4字左移最快)",                         F::kSong105},
  {"Label14",      K::kFitLabel, "Frame4", 120,  2040, 3675, 210,  u".021DC12S3(屏号021双行12字左移中速)",                       F::kSong105},
};

constexpr const char* kFocusOrder[] = {
  "Combo1", "Combo2", "Command3", "Combo8", "Combo3", "Combo4", "Combo5", "Combo6", "Command1",
  "RichTextBox1", "Command6", "RichTextBox2", "Command7",
  "Option2(0)", "Option2(1)", "Option2(2)",
  "RichTextBox3", "Command2", "Combo11", "Command4", "Combo10", "Combo9", "Combo7",
  "Option3(0)", "Option3(1)", "Option3(2)",
  "Combo12", "Command5", "Command8", "Command9", "Comb_vol", "Cmd_vol",
};
// clang-format on

}  // namespace

std::span<const ControlLayout> WindowLayout() { return kLayout; }

std::span<const char* const> FocusOrder() { return kFocusOrder; }

}  // namespace ledcfg
