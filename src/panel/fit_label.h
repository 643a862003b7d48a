// SPDX-License-Identifier: MIT
// A label that sizes itself to its caption in the font the system actually
// gives it: another Chinese font than the design's (Noto CJK alone) has
// taller lines, and the caption would reach into the control below.
#pragma once

#include <QLabel>

#include "panel/layout.h"

namespace ledcfg {

// Sizes the label of `row` to its caption, wide enough for every pixel of
// ink, and keeps that ink clear of the controls beside it in its frame: a
// caption that would reach the control below is raised, as far as the one
// above allows, and where that is not enough it is set a little smaller.
void FitLabel(QLabel& label, const ControlLayout& row);

// Before that, for every label: a caption wider in the system's font than
// in the design's (Noto CJK, AR PL UMing) is set a little smaller where its
// ink would reach the caption to its right on its line, so that the two
// keep a gap; and the one to its right need not make way below it.
void FitLabelWidth(QLabel& label, const ControlLayout& row);

// Where the caption puts ink, in the label's parent's coordinates.
QRect InkOf(const QLabel& label);

}  // namespace ledcfg
