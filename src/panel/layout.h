// SPDX-License-Identifier: MIT
// The window's layout: every frame and control with its place and size in
// twips, its first caption or text, its font and colour, and what it is for
// (the field it holds or names, the command it sends). Start-up and the mode
// rules change it from there; nothing ever moves or resizes. The design's
// names stay the controls' object names only: the program knows a control
// by what it is for.
#pragma once

#include <optional>
#include <span>

#include "protocol/commands.h"
#include "protocol/vocabulary.h"

namespace ledcfg {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidth = 8565;
inline constexpr int kClientHeight = 6795;
inline constexpr char16_t kWindowTitle[] = u"无线主控|控制卡|音箱|设置T41.20";

// Captions that the mode rules rewrite: the speed label's while the effect is
// "左移" (else the speed's own label), and the channel button's.
inline constexpr char16_t kLeftSpeedCaption[] = u"左移速度";
inline constexpr char16_t kCardsCaption[] = u"无线控制卡";
inline constexpr char16_t kSpeakersCaption[] = u"无线喇叭";
// What a screen reader calls the port lamp, which has no caption.
inline constexpr char16_t kLampName[] = u"串口指示灯";
// What the lamp's colour says, for a screen reader, which sees no colour.
inline constexpr char16_t kLampOpen[] = u"串口已打开";
inline constexpr char16_t kLampClosed[] = u"串口未打开";

// Every control of the window, by what it is for, in the layout table's
// order, which is the order they are made and drawn in.
enum class Control {
  kPortsLabel,
  kPorts,
  kLamp,
  kTargetLabel,
  kTarget,
  kKindFrame,
  kWindowScreen,
  kCombinedScreen,
  kSpeaker,
  kExit,
  kBroadcastNote,
  kBasicFrame,
  kNewAddressLabel,
  kNewAddress,
  kRowsLabel,
  kRows,
  kCharsLabel,
  kChars,
  kDataLabel,
  kData,
  kOeLabel,
  kOe,
  kMatrixFrame,
  kMatrix16,
  kMatrix24,
  kMatrix32,
  kBasicButton,
  kInitialFrame,
  kWindowNameBox,
  kWindowNameButton,
  kInitialBox,
  kInitialButton,
  kVolumeLabel,
  kVolume,
  kVolumeButton,
  kChannelFrame,
  kChannelLabel,
  kChannel,
  kChannelButton,
  kMasterReadButton,
  kMasterWriteButton,
  kExtendedFrame,
  kEffectLabel,
  kEffect,
  kSpeedLabel,
  kSpeed,
  kBlinkLabel,
  kBlink,
  kAlignLabel,
  kAlign,
  kAlignNote,
  kExtendedButton,
  kLine,
  kTestFrame,
  kTestBox,
  kTestButton,
  kTestNote1,
  kTestNote2,
  kTestNote3,
  kTestNote4,
  kTestExample1,
  kTestExample2,
  // Not a control: how many there are. One added above it needs its row in
  // the layout table, or the program does not compile.
  kCount,
};
inline constexpr int kControlCount = int(Control::kCount);

enum class ControlKind {
  kLabel,     // keeps its designed size
  kFitLabel,  // sizes itself to its caption
  kList,      // editable drop-down list
  kLamp,      // solid circle
  kFrame,
  kButton,
  kOption,  // option button of an indexed group
  kTextBox,
  kLine,
};

enum class FontKind {
  kWindow,  // the window's default font: lists and option buttons
  kSong9,
  kSong9Bold,
  kSong105,
  kSong105Bold,
  kHei105,
  kHei105Bold,
  kHei12,
};

struct ControlLayout {
  Control control;
  const char* name;  // the design's, as the control's object name
  ControlKind kind;
  std::optional<Control> container;  // none: the window's client area
  int left, top, width, height;
  const char16_t* text;
  FontKind font;
  // A list or text box: the field it holds; a label or frame: the field it
  // names, whose control a screen reader calls by the caption.
  std::optional<Field> field;
  std::optional<Command> command;  // a button: the command it sends
  bool red = false;
  bool hidden = false;
};

// One row for each control, in the order of Control.
std::span<const ControlLayout> WindowLayout();
const ControlLayout& LayoutOf(Control control);

// Controls that take the keyboard focus, in tab order.
std::span<const Control> FocusOrder();

}  // namespace ledcfg
