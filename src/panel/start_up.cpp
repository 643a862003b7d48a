// SPDX-License-Identifier: MIT
#include "panel/start_up.h"

#include "panel/mode_rules.h"

namespace ledcfg {
namespace {

QStringList Numbers(int lo, int hi) {
  QStringList texts;
  texts.reserve(hi - lo + 1);
  for (int n = lo; n <= hi; ++n) texts << QString::number(n);
  return texts;
}

QString StartUpText(Field field) { return QString::fromUtf16(StartUpOf(field)); }

// Selects the item that the field's start-up value names.
void SelectStartUp(const Controls& c, Field field) {
  QComboBox* list = c.List(field);
  const int index = list->findText(StartUpText(field));
  Q_ASSERT(index >= 0);
  list->setCurrentIndex(index);
}

// The window's own lists, where no field's range gives them.
constexpr int kRowsOfAWindowScreen = 2;
constexpr int kFewestChars = 2;
constexpr int kMostCharsAt32 = 16;

}  // namespace

void RunStartUp(const Controls& c, SerialLink& link, int start_port) {
  link.ChoosePort(start_port);
  c.ports->setCurrentIndex(start_port - 1);

  // "0" to "254", then "255": the master module's address comes last.
  const FieldSpec& target = SpecOf(Field::kTargetAddress);
  c.List(Field::kTargetAddress)->addItems(Numbers(target.lo, target.hi - 1));
  const FieldSpec& new_address = SpecOf(Field::kNewAddress);
  c.List(Field::kNewAddress)->addItems(Numbers(new_address.lo, new_address.hi));
  c.List(Field::kTargetAddress)->addItem(QString::number(target.hi));
  SelectStartUp(c, Field::kTargetAddress);

  c.kinds[0]->setChecked(true);
  c.kinds[1]->setChecked(false);

  // No item is selected: the list keeps the text it was made with.
  c.List(Field::kRowCount)->addItems(Numbers(1, kRowsOfAWindowScreen));

  c.List(Field::kCharsPerRow)->addItems(Numbers(kFewestChars, kMostCharsAt32));
  SelectStartUp(c, Field::kCharsPerRow);

  for (Field direction : {Field::kDataDirection, Field::kOeDirection}) {
    c.List(direction)->addItems(Texts(kDirections));
    SelectStartUp(c, direction);
  }

  c.List(Field::kMoveEffect)->addItems(Texts(kStartUpEffects));
  SelectStartUp(c, Field::kMoveEffect);
  c.List(Field::kMoveEffect)->setEnabled(false);

  c.List(Field::kMoveSpeed)->addItems(Texts(kSpeeds));
  SelectStartUp(c, Field::kMoveSpeed);

  c.List(Field::kAlignment)->addItems(Texts(kAlignments));
  SelectStartUp(c, Field::kAlignment);

  // The window is made with 16 dots selected: this runs the rules for 32.
  for (int size = 0; size < int(c.sizes.size()); ++size) {
    if (MatrixWord(MatrixSize(size)) == StartUpText(Field::kMatrixSize)) {
      c.sizes[size]->setChecked(true);
    }
  }
  c.sizes[0]->setEnabled(true);

  const FieldSpec& blink = SpecOf(Field::kBlinkCount);
  c.List(Field::kBlinkCount)->addItems(Numbers(blink.lo, blink.hi));
  SelectStartUp(c, Field::kBlinkCount);

  c.List(Field::kChannel)->addItems(Numbers(kMasterChannelLo, kMasterChannelHi));
  SelectStartUp(c, Field::kChannel);

  c.List(Field::kAlignment)->setEnabled(false);

  link.OpenChosenPort();
}

}  // namespace ledcfg
