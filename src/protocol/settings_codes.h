// The one-byte codes of the display settings, as the control cards read them.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace ledcfg {

enum class MatrixSize { k16 = 16, k24 = 24, k32 = 32 };

// 1 for data "正向", plus 16 for OE "正向"; any other text adds nothing.
quint8 DirectionValue(QStringView data_direction, QStringView oe_direction);

// 'A', 'B' or 'C' for 16, 24 or 32 dots.
char MatrixLetter(MatrixSize size);

// The last code of each table takes every text it does not list.
char SpeedCode(QStringView speed);
char EffectCode(QStringView effect);
char AlignmentCode(QStringView alignment);

// The list's text for a code, as a frame is read back; empty for an unknown code.
QString SpeedText(char code);
QString EffectText(char code);
QString AlignmentText(char code);
QString DirectionText(bool forward);

// '0'..'9' for a blink count of 0..9.
char BlinkCode(int blink_count);

}  // namespace ledcfg
