// SPDX-License-Identifier: MIT
// Unicode text to the bytes of the Chinese ANSI code page 936 (GBK), which is
// what the screens' firmware reads.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace ledcfg {

// Whether this build can convert to code page 936 at all. The program refuses
// to start without it rather than send unconverted text.
bool CodePage936Available();

// Every character the code page cannot hold, a lone surrogate or one above
// U+FFFF included, becomes the single byte 3F ('?').
QByteArray ToCodePage936(QStringView text);

// The text of bytes in the code page, as the screens read them.
QString FromCodePage936(QByteArrayView bytes);

// How many characters of `text` the code page cannot hold: each goes out as
// '?' although it is not one.
int UnmappableCharacters(QStringView text);

}  // namespace ledcfg
