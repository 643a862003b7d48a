// SPDX-License-Identifier: MIT
#include "panel/mode_rules.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <span>

#include "panel/layout.h"
#include "protocol/vocabulary.h"

namespace ledcfg {
namespace {

// A list's items: words of the vocabulary, or the decimal numbers lo..hi.
struct Items {
  std::span<const Word> words{};
  int lo = 0;
  int hi = -1;
};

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
constexpr Op Numbers(int lo, int hi, int select = 0) { return Fill({{}, lo, hi}, select); }
constexpr Op Caption(const char16_t* text) { return {Op::kCaption, {}, 0, text}; }

using Cell = std::array<Op, 2>;  // a cell's operations, done left to right
constexpr Cell kSame{};          // the rule leaves the control alone

struct Rule {
  std::array<const char*, 8> controls;
  std::array<Cell, 3> columns;
};

// clang-format off
// Step | Controls                                      | WindowScreen                | CombinedScreen              | Speaker
constexpr Rule kDeviceKindRules[] = {
  {{"Frame2", "Frame3", "Frame6"},                        {{{kShow},                    {kShow},                      {kHide}}}},
  {{"Combo3", "Combo4", "Combo5", "Combo6",
    "Label3", "Label4", "Label5", "Label8(0)"},           {{{kShow},                    {kShow},                      {kHide}}}},
  {{"Lab_Vol", "Comb_vol", "Cmd_vol"},                    {{{kHide},                    {kHide},                      {kShow}}}},
  {{"Command5"},                                          {{{Caption(kCardsCaption)},   {Caption(kCardsCaption)},     {Caption(kSpeakersCaption)}}}},
  {{"Combo3"},                                            {{{Numbers(1, 2)},            {Numbers(1, 12)},             kSame}}},
  {{"Combo7"},                                            {{{Fill({kWindowScreenEffects}), kDisable},
                                                           {kEnable, Fill({kCombinedScreenEffects})},
                                                                                                                          kSame}}},
  {{"Combo10"},                                           {{{kEnable},                  kSame,                        kSame}}},
  {{"Option2(0)"},                                        {{{kCheck},                   {kCheck},                     kSame}}},
  {{"Option2(0)", "Option2(1)", "Option2(2)"},            {{{kEnable},                  {kDisable},                   kSame}}},
  {{"RichTextBox3"},                                      {{{kShow},                    {kHide},                      kSame}}},
  {{"Command2"},                                          {{{kEnable},                  {kDisable},                   kSame}}},
  {{"Combo3"},                                            {{kSame,                      {kEnable},                    kSame}}},
  {{"Comb_vol"},                                          {{kSame,                      kSame,                        {Numbers(1, 16, 10)}}}},
};

// Step | Controls          | 16                 | 24                 | 32
constexpr Rule kMatrixSizeRules[] = {
  {{"Combo3"},              {{{kEnable},          {kDisable},          {kDisable}}}},
  {{"Combo11"},             {{{kDisable},         {kEnable},           {kDisable}}}},
  {{"Combo3"},              {{kSame,              {kSelectFirst},      {kSelectFirst}}}},
  {{"RichTextBox3"},        {{kSame,              {kShow},             {kShow}}}},
  {{"Command2"},            {{kSame,              {kEnable},           {kEnable}}}},
  {{"Combo4"},              {{{Numbers(2, 20)},   {Numbers(2, 16)},    {Numbers(2, 16)}}}},
  {{"Combo4"},              {{{kSelectFirst},     {kSelectFirst},      {kSelectFirst}}}},
};
// clang-format on

QStringList TextsOf(const Items& items) {
  QStringList texts = Texts(items.words);
  for (int n = items.lo; n <= items.hi; ++n) texts << QString::number(n);
  return texts;
}

// The operations that only a list or a button can take are done only on one.
template <typename T>
T& As(QWidget& control) {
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
      list.clear();
      list.addItems(TextsOf(op.items));
      list.setCurrentIndex(op.select);
      return;
    }
    case Op::kSelect:
      As<QComboBox>(control).setCurrentIndex(op.select);
      return;
    case Op::kCaption:
      As<QAbstractButton>(control).setText(QString::fromUtf16(op.text));
      return;
    case Op::kCheck:
      As<QAbstractButton>(control).setChecked(true);
      return;
  }
}

template <std::size_t N>
void Run(QWidget& window, const Rule (&rules)[N], int column) {
  for (const Rule& rule : rules) {
    for (const Op& op : rule.columns[column]) {
      for (const char* name : rule.controls) {
        if (!name) continue;
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
        Q_ASSERT(control);
        Do(op, *control);
      }
    }
  }
}

bool IsChecked(const QWidget& window, const char* name) {
  const auto* option = window.findChild<QRadioButton*>(QString::fromLatin1(name));
  return option && option->isChecked();
}

}  // namespace

QString MatrixWord(MatrixSize size) { return QString::fromUtf16(kMatrixSizes[int(size)].text); }

DeviceKind SelectedDeviceKind(const QWidget& window) {
  if (IsChecked(window, "Option3(0)")) return DeviceKind::kWindowScreen;
  if (IsChecked(window, "Option3(1)")) return DeviceKind::kCombinedScreen;
  return DeviceKind::kSpeaker;
}

MatrixSize SelectedMatrixSize(const QWidget& window) {
  if (IsChecked(window, "Option2(0)")) return MatrixSize::k16;
  if (IsChecked(window, "Option2(1)")) return MatrixSize::k24;
  return MatrixSize::k32;
}

void ApplyDeviceKind(QWidget& window) {
  Run(window, kDeviceKindRules, int(SelectedDeviceKind(window)));
}

void ApplyMatrixSize(QWidget& window) {
  Run(window, kMatrixSizeRules, int(SelectedMatrixSize(window)));
}

void UpdateSpeedLabel(QWidget& window) {
  const auto* effect = window.findChild<QComboBox*>(QStringLiteral("Combo7"));
  auto* label = window.findChild<QLabel*>(QStringLiteral("Label9"));
  label->setText(QString::fromUtf16(effect->currentText() == kWindowScreenEffects.front().text
                                        ? kLeftSpeedCaption
                                        : LabelOf(Field::kMoveSpeed)));
  label->adjustSize();
}

}  // namespace ledcfg
