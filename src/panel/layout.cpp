// SPDX-License-Identifier: MIT
#include "panel/layout.h"

namespace ledcfg {
namespace {

using C = Control;
using K = ControlKind;
using F = FontKind;
using D = Field;
using Cmd = Command;
// Names for the last two values of a row, which are set by position: red comes first, then hidden.
// A row that stops after its command takes false for both from the defaults in ControlLayout. The
// two are plain bools, so the compiler cannot tell them apart: kHidden written straight after the
// command would make a red control that is shown. That is why the kVolume row ends in "{}, false,
// kHidden" and the kBroadcastNote row just in "{}, {}, kRed".
constexpr bool kRed = true;
// Marks the volume label, list and button, which lie within the area of kInitialFrame: the frame
// spans 3240 to 6015 across and 960 to 4095 down, and the volume button 3480 to 5895 and 2160 to
// 2535. They would overlap its boxes if both were shown at once. Their container is left empty
// because a Qt child is hidden along with its parent; placed inside kInitialFrame, they could not
// appear while the frame is hidden. The flag gives the state at the start, which the mode rules
// may change later.
constexpr bool kHidden = true;

// A field's label is the window's word for it, and a text the operator sees
// first is the field's value after start-up.
// clang-format off
constexpr ControlLayout kLayout[] = {
  // Control,               Name,           kind,         container,        left, top,  width,height, caption or first text,                                  font, field, command, red, hidden
  {C::kPortsLabel,          "Label1",       K::kLabel,   {},                240,  120,  615,  255, u"串口",                                                       F::kHei105Bold, {}, {}},
  {C::kPorts,               "Combo1",       K::kList,    {},                720,  120,  855,  300, u"COM1",                                                     F::kWindow, {}, {}},
  {C::kLamp,                "spDTR",        K::kLamp,    {},                1560, 120,  405,  240, nullptr,                                                     F::kWindow, {}, {}},
  {C::kTargetLabel,         "Label2",       K::kFitLabel,{},                2040, 120,  900,  210, LabelOf(D::kTargetAddress),                                  F::kHei105Bold, D::kTargetAddress, {}},
  {C::kTarget,              "Combo2",       K::kList,    {},                3000, 120,  855,  300, u"0",                                                        F::kWindow, D::kTargetAddress, {}},
  {C::kKindFrame,           "Frame5",       K::kFrame,   {},                3960, 0,    3135, 615, u"设备类型",                                                     F::kHei105, {}, {}},
  {C::kWindowScreen,        "Option3(0)",   K::kOption,  C::kKindFrame,     120,  300,  900,  255, u"窗口屏",                                                      F::kWindow, {}, {}},
  {C::kCombinedScreen,      "Option3(1)",   K::kOption,  C::kKindFrame,     1080, 300,  855,  255, u"综合屏",                                                      F::kWindow, {}, {}},
  {C::kSpeaker,             "Option3(2)",   K::kOption,  C::kKindFrame,     2160, 300,  855,  255, u"喇叭",                                                       F::kWindow, {}, {}},
  {C::kExit,                "Command3",     K::kButton,  {},                7080, 0,    1455, 615, u"退     出",                                                  F::kSong105Bold, {}, {}},
  {C::kBroadcastNote,       "Label10",      K::kFitLabel,{},                120,  720,  5610, 180, u"注1：被设屏号选择0时，为广播设置（T418板广播不修改地址！)",                         F::kSong9Bold, {}, {}, kRed},

  {C::kBasicFrame,          "Frame1",       K::kFrame,   {},                120,  960,  3060, 3135,u"基本设置",                                                     F::kHei105Bold, {}, {}},
  {C::kNewAddressLabel,     "Label7",       K::kFitLabel,C::kBasicFrame,    120,  360,  840,  210, LabelOf(D::kNewAddress),                                     F::kSong105, D::kNewAddress, {}},
  {C::kNewAddress,          "Combo8",       K::kList,    C::kBasicFrame,    1200, 240,  855,  300, StartUpOf(D::kNewAddress),                                   F::kWindow, D::kNewAddress, {}},
  {C::kRowsLabel,           "Label3",       K::kLabel,   C::kBasicFrame,    600,  720,  615,  375, LabelOf(D::kRowCount),                                       F::kSong105, D::kRowCount, {}},
  {C::kRows,                "Combo3",       K::kList,    C::kBasicFrame,    1200, 600,  855,  300, u"1",                                                        F::kWindow, D::kRowCount, {}},
  {C::kCharsLabel,          "Label4",       K::kFitLabel,C::kBasicFrame,    120,  1080, 1050, 210, LabelOf(D::kCharsPerRow),                                    F::kSong105, D::kCharsPerRow, {}},
  {C::kChars,               "Combo4",       K::kList,    C::kBasicFrame,    1200, 960,  855,  300, u"4",                                                        F::kWindow, D::kCharsPerRow, {}},
  {C::kDataLabel,           "Label5",       K::kFitLabel,C::kBasicFrame,    120,  1440, 1050, 210, LabelOf(D::kDataDirection),                                  F::kSong105, D::kDataDirection, {}},
  {C::kData,                "Combo5",       K::kList,    C::kBasicFrame,    1200, 1320, 855,  300, kDirections[0].text,                                         F::kWindow, D::kDataDirection, {}},
  {C::kOeLabel,             "Label8(0)",    K::kFitLabel,C::kBasicFrame,    360,  1800, 840,  210, LabelOf(D::kOeDirection),                                    F::kSong105, D::kOeDirection, {}},
  {C::kOe,                  "Combo6",       K::kList,    C::kBasicFrame,    1200, 1680, 855,  300, kDirections[0].text,                                         F::kWindow, D::kOeDirection, {}},
  {C::kMatrixFrame,         "Frame6",       K::kFrame,   C::kBasicFrame,    120,  2040, 2775, 615, LabelOf(D::kMatrixSize),                                     F::kHei105, D::kMatrixSize, {}},
  {C::kMatrix16,            "Option2(0)",   K::kOption,  C::kMatrixFrame,   120,  300,  1095, 255, u"16点阵",                                                     F::kWindow, {}, {}},
  {C::kMatrix24,            "Option2(1)",   K::kOption,  C::kMatrixFrame,   960,  300,  855,  255, u"24点阵",                                                     F::kWindow, {}, {}},
  {C::kMatrix32,            "Option2(2)",   K::kOption,  C::kMatrixFrame,   1800, 300,  855,  255, u"32点阵",                                                     F::kWindow, {}, {}},
  {C::kBasicButton,         "Command1",     K::kButton,  C::kBasicFrame,    120,  2640, 2775, 375, u"修改设置",                                                     F::kSong105Bold, {}, Cmd::kBasicSettings},

  {C::kInitialFrame,        "Frame2",       K::kFrame,   {},                3240, 960,  2775, 3135,u"初始显示内容设置",                                                 F::kHei105Bold, {}, {}},
  {C::kWindowNameBox,       "RichTextBox3", K::kTextBox, C::kInitialFrame,  120,  240,  2535, 975, StartUpOf(D::kWindowNameText),                               F::kSong9, D::kWindowNameText, {}},
  {C::kWindowNameButton,    "Command2",     K::kButton,  C::kInitialFrame,  120,  1200, 2535, 375, u"设置窗口名称",                                                   F::kSong9Bold, {}, Cmd::kWindowName},
  {C::kInitialBox,          "RichTextBox1", K::kTextBox, C::kInitialFrame,  120,  1680, 2535, 975, StartUpOf(D::kInitialText),                                  F::kSong9, D::kInitialText, {}},
  {C::kInitialButton,       "Command6",     K::kButton,  C::kInitialFrame,  120,  2640, 2535, 375, u"设置初始显示内容",                                                 F::kSong9Bold, {}, Cmd::kInitialContent},
  // The volume controls take the place of the initial display frame while it is hidden.
  {C::kVolumeLabel,         "Lab_Vol",      K::kFitLabel,{},                3960, 1200, 840,  210, LabelOf(D::kVolume),                                         F::kSong105, D::kVolume, {}, false, kHidden},
  {C::kVolume,              "Comb_vol",     K::kList,    {},                4920, 1200, 615,  300, u"0",                                                        F::kWindow, D::kVolume, {}, false, kHidden},
  {C::kVolumeButton,        "Cmd_vol",      K::kButton,  {},                3480, 2160, 2415, 375, u"音量设置",                                                     F::kSong105Bold, {}, Cmd::kVolume, false, kHidden},

  {C::kChannelFrame,        "Frame7",       K::kFrame,   {},                6120, 600,  2415, 1095,u"无线信道",                                                     F::kHei105Bold, {}, {}},
  {C::kChannelLabel,        "Label19",      K::kFitLabel,C::kChannelFrame,  120,  300,  420,  210, LabelOf(D::kChannel),                                        F::kSong105, D::kChannel, {}},
  {C::kChannel,             "Combo12",      K::kList,    C::kChannelFrame,  550,  240,  615,  300, u"0",                                                        F::kWindow, D::kChannel, {}},
  {C::kChannelButton,       "Command5",     K::kButton,  C::kChannelFrame,  1080, 600,  1200, 375, kCardsCaption,                                               F::kSong9Bold, {}, Cmd::kChannel},
  // The master module's buttons belong to the window but lie over the channel frame.
  {C::kMasterReadButton,    "Command8",     K::kButton,  {},                7440, 750,  975,  375, u"主控读取",                                                     F::kSong9Bold, {}, Cmd::kMasterRead},
  {C::kMasterWriteButton,   "Command9",     K::kButton,  {},                6240, 1200, 975,  375, u"主控修改",                                                     F::kSong9Bold, {}, Cmd::kMasterWrite},

  {C::kExtendedFrame,       "Frame3",       K::kFrame,   {},                6120, 1680, 2415, 2415,u"扩展设置",                                                     F::kHei105Bold, {}, {}},
  {C::kEffectLabel,         "Label17",      K::kFitLabel,C::kExtendedFrame, 120,  360,  840,  210, LabelOf(D::kMoveEffect),                                     F::kSong105, D::kMoveEffect, {}},
  {C::kEffect,              "Combo7",       K::kList,    C::kExtendedFrame, 960,  240,  1095, 300, kSpeeds[1].text,                                             F::kWindow, D::kMoveEffect, {}},
  {C::kSpeedLabel,          "Label9",       K::kFitLabel,C::kExtendedFrame, 120,  720,  840,  210, kLeftSpeedCaption,                                           F::kSong105, D::kMoveSpeed, {}},
  {C::kSpeed,               "Combo9",       K::kList,    C::kExtendedFrame, 960,  600,  1095, 300, kSpeeds[1].text,                                             F::kWindow, D::kMoveSpeed, {}},
  {C::kBlinkLabel,          "Label11(0)",   K::kFitLabel,C::kExtendedFrame, 120,  1080, 840,  210, LabelOf(D::kBlinkCount),                                     F::kSong105, D::kBlinkCount, {}},
  {C::kBlink,               "Combo10",      K::kList,    C::kExtendedFrame, 960,  960,  1095, 300, u"0",                                                        F::kWindow, D::kBlinkCount, {}},
  {C::kAlignLabel,          "Label11(1)",   K::kFitLabel,C::kExtendedFrame, 120,  1440, 840,  210, LabelOf(D::kAlignment),                                      F::kSong105, D::kAlignment, {}},
  {C::kAlign,               "Combo11",      K::kList,    C::kExtendedFrame, 960,  1440, 1095, 300, u"0",                                                        F::kWindow, D::kAlignment, {}},
  {C::kAlignNote,           "Label11(2)",   K::kFitLabel,C::kExtendedFrame, 120,  1680, 840,  210, u"(24点阵)",                                                   F::kSong105, {}, {}},
  {C::kExtendedButton,      "Command4",     K::kButton,  C::kExtendedFrame, 120,  1920, 2175, 375, u"扩展设置",                                                     F::kSong105Bold, {}, Cmd::kExtendedSettings},

  {C::kLine,                "Line1",        K::kLine,    {},                240,  4185, 8040, 45,  nullptr,                                                     F::kWindow, {}, {}},

  {C::kTestFrame,           "Frame4",       K::kFrame,   {},                120,  4320, 8415, 2415,u"测试显示指令",                                                   F::kHei12, {}, {}},
  {C::kTestBox,             "RichTextBox2", K::kTextBox, C::kTestFrame,     120,  360,  7695, 855, StartUpOf(D::kTestText),                                     F::kSong9, D::kTestText, {}},
  {C::kTestButton,          "Command7",     K::kButton,  C::kTestFrame,     120,  1320, 3255, 375, u"测试显示内容更新指令",                                               F::kSong105Bold, {}, Cmd::kDisplayUpdate},
  {C::kTestNote1,           "Label12",      K::kFitLabel,C::kTestFrame,     3840, 1320, 4530, 180, u"注1：通过输入\"~\"分割显示内容(目前只支持单行)！",                             F::kSong9Bold, {}, {}, kRed},
  {C::kTestNote2,           "Label6",       K::kFitLabel,C::kTestFrame,     3840, 1560, 4335, 180, u"注2：单次发送不要超过100个字符（50个汉字）！",                                F::kSong9Bold, {}, {}, kRed},
  {C::kTestNote3,           "Label15",      K::kFitLabel,C::kTestFrame,     3840, 1800, 4485, 180, u"注3：默认红色，'&R'红色、'&G'绿色、'&Y'黄色！",                            F::kSong9Bold, {}, {}, kRed},
  {C::kTestNote4,           "Label16",      K::kFitLabel,C::kTestFrame,     3840, 2040, 1395, 180, u"注4：\"#\"换行！",                                              F::kSong9Bold, {}, {}, kRed},
  {C::kTestExample1,        "Label13",      K::kFitLabel,C::kTestFrame,     120,  1800, 3465, 210, u".001C04S1(屏号001单行4字左移最快)",                                 F::kSong105, {}, {}},
  {C::kTestExample2,        "Label14",      K::kFitLabel,C::kTestFrame,     120,  2040, 3675, 210, u".021DC12S3(屏号021双行12字左移中速)",                               F::kSong105, {}, {}},
};

// Holds each list, option button, push button and text box of the table once; labels, frames, the
// lamp and the line are left out. The order is written by hand since it differs from the table's:
// the extended frame is walked upwards from kAlign and its button through kBlink and kSpeed to
// kEffect, and kInitialBox comes before kWindowNameBox. Nothing at compile time compares this list
// with the table, so a new control that takes the focus has to be added here as well. The volume
// controls keep their place even though they start hidden, as Qt passes over hidden widgets when
// tabbing.
constexpr Control kFocusOrder[] = {
  C::kPorts, C::kTarget, C::kExit, C::kNewAddress, C::kRows, C::kChars, C::kData, C::kOe,
  C::kBasicButton, C::kInitialBox, C::kInitialButton, C::kTestBox, C::kTestButton,
  C::kMatrix16, C::kMatrix24, C::kMatrix32,
  C::kWindowNameBox, C::kWindowNameButton, C::kAlign, C::kExtendedButton, C::kBlink, C::kSpeed,
  C::kEffect,
  C::kWindowScreen, C::kCombinedScreen, C::kSpeaker,
  C::kChannel, C::kChannelButton, C::kMasterReadButton, C::kMasterWriteButton, C::kVolume,
  C::kVolumeButton,
};
// clang-format on

constexpr bool InOrder() {
  // Runs to kControlCount, which is the value of the last enumerator plus one, here 62, and not to
  // the length of the table. A table that lacks just its last row therefore makes the loop read
  // past the array, which is not allowed in a constant expression, so the build stops there too.
  // The count hangs on kTestExample2 being last in Control: an enumerator added after it is not
  // counted until kControlCount names the new one.
  for (int i = 0; i < kControlCount; ++i) {
    // The enumerators have no values of their own, so they run from 0 without gaps and can be
    // compared with the row number. If the rows of kPorts (1) and kLamp (2) were swapped, the loop
    // would find 2 at i = 1 and give false. A row missing from the middle shifts the later ones up
    // and fails in the same way. The check covers the position alone: a wrong container, field or
    // command in a row in its right place goes through.
    if (int(kLayout[i].control) != i) return false;
  }
  // Reached once the first 62 rows have matched, so what is left to find is a surplus at the end.
  // A row pasted in twice after kTestExample2 would pass the loop, but gives 63 against 62 here.
  return std::size(kLayout) == kControlCount;
}
// A row out of place would give one control another's place and name.
static_assert(InOrder(), "the layout table has one row for each control, in their order");

}  // namespace

// A view of the static table, not a copy, so the span and references into it stay valid for the
// whole run. Whoever walks it meets a frame before the controls inside it, and the channel frame
// (35) before the two master buttons (39 and 40) that lie over it; reordering Control and the rows
// together must keep both. Places are relative to the container: kMatrix16 is at 120 + 120 + 120 =
// 360 across and 960 + 2040 + 300 = 3300 down in the window, or 24 and 220 pixels at 15 twips
// each. The text is null for kLamp and kLine.
std::span<const ControlLayout> WindowLayout() { return kLayout; }

// Takes the row straight by the enumerator's value, with no search, which is right because InOrder
// has held at compile time: kExit is 9, and row 9 is the one named "Command3". The index is not
// checked, so the argument must be a real enumerator and not a number cast to Control. The row
// holds the design and not the present state: for kChannelButton the text stays kCardsCaption even
// after a mode rule has put kSpeakersCaption on the button.
const ControlLayout& LayoutOf(Control control) { return kLayout[int(control)]; }

// Also a view of static data, to be read from front to back, starting at kPorts and ending at
// kVolumeButton. It is kept apart from WindowLayout because the table's order already settles
// which control is drawn over which; moving an entry here changes the path of the Tab key and
// leaves the drawing and the row numbers used by LayoutOf as they are.
std::span<const Control> FocusOrder() { return kFocusOrder; }

}  // namespace ledcfg
