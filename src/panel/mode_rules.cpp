// SPDX-License-Identifier: MIT
#include "panel/mode_rules.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <optional>
#include <span>

#include "panel/fit_label.h"
#include "panel/layout.h"
#include "panel/list_field.h"
#include "protocol/vocabulary.h"

namespace ledcfg {
namespace {

// A list's items: words of the vocabulary, or the decimal numbers lo..hi.
struct Items {
  // An Items holds either words or a number range. The side left at its default is empty.
  std::span<const Word> words{};
  int lo = 0;
  // With hi below lo the range 0..-1 holds no number, so a list of words gets no numbers after
  // them.
  int hi = -1;
};

// One step done to one control. Fields that the kind does not use keep their defaults, and a
// default Op is kNone, so the unused second place of a Cell does nothing.
struct Op {
  enum Kind { kNone, kShow, kHide, kEnable, kDisable, kFill, kSelect, kCaption, kCheck };
  Kind kind = kNone;
  Items items{};                   // kFill
  int select = 0;                  // kFill, kSelect: the item selected
  const char16_t* text = nullptr;  // kCaption
};

constexpr Op kShow{Op::kShow};
constexpr Op kHide{Op::kHide};
constexpr Op kEnable{Op::kEnable};
constexpr Op kDisable{Op::kDisable};
constexpr Op kCheck{Op::kCheck};
constexpr Op kSelectFirst{Op::kSelect};
constexpr Op Fill(Items items, int select = 0) { return {Op::kFill, items, select}; }
// `select` is an index counted from 0, not a value: Numbers(1, 16, 10) selects the eleventh item,
// the number 11.
constexpr Op Numbers(int lo, int hi, int select = 0) { return Fill({{}, lo, hi}, select); }
constexpr Op Caption(const char16_t* text) { return {Op::kCaption, {}, 0, text}; }

using Cell = std::array<Op, 2>;  // a cell's operations, done left to right
constexpr Cell kSame{};          // the rule leaves the control alone

// One row of a table: the controls it acts on, unused places being nullopt, and one cell per
// column. The columns follow the enumerators of DeviceKind or MatrixSize, whose integer value
// picks the cell.
struct Rule {
  std::array<std::optional<Control>, 8> controls;
  std::array<Cell, 3> columns;
};

using C = Control;

// clang-format off
// Step | Controls                                          | WindowScreen                | CombinedScreen              | Speaker
constexpr Rule kDeviceKindRules[] = {
  {{C::kInitialFrame, C::kExtendedFrame, C::kMatrixFrame},    {{{kShow},                    {kShow},                      {kHide}}}},
  {{C::kRows, C::kChars, C::kData, C::kOe,
    C::kRowsLabel, C::kCharsLabel, C::kDataLabel, C::kOeLabel}, {{{kShow},                  {kShow},                      {kHide}}}},
  {{C::kVolumeLabel, C::kVolume, C::kVolumeButton},           {{{kHide},                    {kHide},                      {kShow}}}},
  {{C::kChannelButton},                                       {{{Caption(kCardsCaption)},   {Caption(kCardsCaption)},     {Caption(kSpeakersCaption)}}}},
  {{C::kRows},                                                {{{Numbers(1, 2)},            {Numbers(1, 12)},             kSame}}},
  {{C::kEffect},                                              {{{Fill({kWindowScreenEffects}), kDisable},
                                                               {kEnable, Fill({kCombinedScreenEffects})},
                                                                                                                              kSame}}},
  {{C::kBlink},                                               {{{kEnable},                  kSame,                        kSame}}},
  {{C::kMatrix16},                                            {{{kCheck},                   {kCheck},                     kSame}}},
  {{C::kMatrix16, C::kMatrix24, C::kMatrix32},                {{{kEnable},                  {kDisable},                   kSame}}},
  {{C::kWindowNameBox},                                       {{{kShow},                    {kHide},                      kSame}}},
  {{C::kWindowNameButton},                                    {{{kEnable},                  {kDisable},                   kSame}}},
  {{C::kRows},                                                {{kSame,                      {kEnable},                    kSame}}},
  {{C::kVolume},                                              {{kSame,                      kSame,                        {Numbers(1, 16, 10)}}}},
};

// Step | Controls              | 16                 | 24                 | 32
constexpr Rule kMatrixSizeRules[] = {
  {{C::kRows},                  {{{kEnable},          {kDisable},          {kDisable}}}},
  {{C::kAlign},                 {{{kDisable},         {kEnable},           {kDisable}}}},
  {{C::kRows},                  {{kSame,              {kSelectFirst},      {kSelectFirst}}}},
  {{C::kWindowNameBox},         {{kSame,              {kShow},             {kShow}}}},
  {{C::kWindowNameButton},      {{kSame,              {kEnable},           {kEnable}}}},
  {{C::kChars},                 {{{Numbers(2, 20)},   {Numbers(2, 16)},    {Numbers(2, 16)}}}},
  {{C::kChars},                 {{{kSelectFirst},     {kSelectFirst},      {kSelectFirst}}}},
};
// clang-format on

// The operations that only a list or a button can take are done only on one.
template <typename T>
T& As(QWidget& control) {
  // qobject_cast gives null when the control is of another class. The tables must therefore give
  // fills and selections to combo boxes, and captions and checks to buttons; the assertion tests
  // this in builds that keep assertions.
  T* typed = qobject_cast<T*>(&control);
  Q_ASSERT_X(typed, "mode rules", qPrintable(control.objectName()));
  return *typed;
}

void Do(const Op& op, QWidget& control) {
  switch (op.kind) {
    case Op::kNone:
      return;
    case Op::kShow:
      control.setVisible(true);
      return;
    case Op::kHide:
      control.setVisible(false);
      return;
    case Op::kEnable:
      control.setEnabled(true);
      return;
    case Op::kDisable:
      control.setEnabled(false);
      return;
    case Op::kFill: {
      auto& list = As<QComboBox>(control);
      // The old items go first, so the index set below counts from the first new item.
      list.clear();
      AddWords(list, op.items.words);
      AddNumbers(list, op.items.lo, op.items.hi);
      // This comes after both additions because the index must name an item already in the list.
      list.setCurrentIndex(op.select);
      return;
    }
    case Op::kSelect:
      // Setting the index that is already current emits no change signal, so nothing hung on that
      // signal runs.
      As<QComboBox>(control).setCurrentIndex(op.select);
      return;
    case Op::kCaption:
      As<QAbstractButton>(control).setText(QString::fromUtf16(op.text));
      return;
    case Op::kCheck:
      // toggled is emitted only if the button was not checked before. When 16 dots are already
      // selected, checking that button again starts no slot connected to the signal.
      As<QAbstractButton>(control).setChecked(true);
      return;
  }
}

// Runs one column of a table, top row first. Later rows can override earlier ones and whatever a
// selection set off in between, so the order of rows matters: for a combined screen the 16-dot
// button is checked first, and the window name box is hidden in a row below it. `column` must be 0
// to 2, as the array access is not checked.
template <std::size_t N>
void Run(const Controls& controls, const Rule (&rules)[N], int column) {
  for (const Rule& rule : rules) {
    // An operation reaches all controls of the rule before the next one starts. The effect list of
    // a window screen is thus filled first and disabled afterwards.
    for (const Op& op : rule.columns[column]) {
      for (const std::optional<Control>& control : rule.controls) {
        if (control) Do(op, *controls[*control]);
      }
    }
  }
}

}  // namespace

// The enumerator is the index, k24 being 1, so kMatrixSizes must keep the order of MatrixSize.
QString MatrixWord(MatrixSize size) { return QString::fromUtf16(kMatrixSizes[int(size)].text); }

// The third button is not read: kSpeaker is the answer whenever the first two are unchecked, even
// if no button is checked. If both are checked, the first wins.
DeviceKind SelectedDeviceKind(const Controls& controls) {
  if (controls.kinds[0]->isChecked()) return DeviceKind::kWindowScreen;
  if (controls.kinds[1]->isChecked()) return DeviceKind::kCombinedScreen;
  return DeviceKind::kSpeaker;
}

// Falls back to k32 in the same way when neither of the first two buttons is checked.
MatrixSize SelectedMatrixSize(const Controls& controls) {
  if (controls.sizes[0]->isChecked()) return MatrixSize::k16;
  if (controls.sizes[1]->isChecked()) return MatrixSize::k24;
  return MatrixSize::k32;
}

// The enumerator's value is the column: 0 window screen, 1 combined screen, 2 speaker. Reordering
// DeviceKind means reordering the columns of the table too.
void ApplyDeviceKind(const Controls& controls) {
  Run(controls, kDeviceKindRules, int(SelectedDeviceKind(controls)));
}

void ApplyMatrixSize(const Controls& controls) {
  Run(controls, kMatrixSizeRules, int(SelectedMatrixSize(controls)));
}

void UpdateSpeedLabel(const Controls& controls) {
  const QComboBox* effect = controls.List(Field::kMoveEffect);
  QLabel* label = controls.speed_label;
  // The caption depends on the text shown, not on the index, because the effect list is refilled
  // with different words for different kinds of device.
  label->setText(QString::fromUtf16(effect->currentText() == kWindowScreenEffects.front().text
                                        ? kLeftSpeedCaption
                                        : LabelOf(Field::kMoveSpeed)));
  // Comes after setText, so that the fit is made with the new caption in place.
  FitLabel(*label, LayoutOf(Control::kSpeedLabel));
}

}  // namespace ledcfg
