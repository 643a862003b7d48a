// SPDX-License-Identifier: MIT
// The window's layout: every frame and control with its place and size in
// twips, its first caption or text, its font and colour. Start-up and the mode
// rules change it from there; nothing ever moves or resizes.
#pragma once

#include <span>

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
  const char* name;
  ControlKind kind;
  const char* container;  // null: the window's client area
  int left, top, width, height;
  const char16_t* text;
  FontKind font;
  bool red = false;
  bool hidden = false;
};

// In creation order, which is also drawing order: later controls lie above.
std::span<const ControlLayout> WindowLayout();

// Controls that take the keyboard focus, in tab order.
std::span<const char* const> FocusOrder();

}  // namespace ledcfg
