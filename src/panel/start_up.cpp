// SPDX-License-Identifier: MIT
#include "panel/start_up.h"

#include "panel/list_field.h"
#include "panel/mode_rules.h"

namespace ledcfg {
namespace {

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
  AddNumbers(*c.List(Field::kTargetAddress), target.lo, target.hi - 1);
  const FieldSpec& new_address = SpecOf(Field::kNewAddress);
  AddNumbers(*c.List(Field::kNewAddress), new_address.lo, new_address.hi);
  AddNumbers(*c.List(Field::kTargetAddress), target.hi, target.hi);
  SelectStartUp(c, Field::kTargetAddress);

  c.kinds[0]->setChecked(true);
  c.kinds[1]->setChecked(false);

  // No item is selected: the list keeps the text it was made with.
  AddNumbers(*c.List(Field::kRowCount), 1, kRowsOfAWindowScreen);

  AddNumbers(*c.List(Field::kCharsPerRow), kFewestChars, kMostCharsAt32);
  SelectStartUp(c, Field::kCharsPerRow);

  for (Field direction : {Field::kDataDirection, Field::kOeDirection}) {
    AddWords(*c.List(direction), kDirections);
    SelectStartUp(c, direction);
  }

  AddWords(*c.List(Field::kMoveEffect), kStartUpEffects);
  SelectStartUp(c, Field::kMoveEffect);
  c.List(Field::kMoveEffect)->setEnabled(false);

  AddWords(*c.List(Field::kMoveSpeed), kSpeeds);
  SelectStartUp(c, Field::kMoveSpeed);

  AddWords(*c.List(Field::kAlignment), kAlignments);
  SelectStartUp(c, Field::kAlignment);

  // The window is made with 16 dots selected: this runs the rules for 32.
  for (int size = 0; size < int(c.sizes.size()); ++size) {
    if (MatrixWord(MatrixSize(size)) == StartUpText(Field::kMatrixSize)) {
      c.sizes[size]->setChecked(true);
    }
  }
  c.sizes[0]->setEnabled(true);

  const FieldSpec& blink = SpecOf(Field::kBlinkCount);
  AddNumbers(*c.List(Field::kBlinkCount), blink.lo, blink.hi);
  SelectStartUp(c, Field::kBlinkCount);

  AddNumbers(*c.List(Field::kChannel), kMasterChannelLo, kMasterChannelHi);
  SelectStartUp(c, Field::kChannel);

  c.List(Field::kAlignment)->setEnabled(false);

  link.OpenChosenPort();
}

}  // namespace ledcfg
