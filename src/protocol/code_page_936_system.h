// SPDX-License-Identifier: MIT
// What the system's own conversion gives for code page 936, one file per
// system: ICU's GBK through Qt elsewhere, the code page itself on Windows.
#pragma once

#include <QByteArray>

namespace ledcfg {

// The GBK bytes of one non-ASCII BMP character: empty when the code page lacks it.
QByteArray SystemCodePage936(char16_t c);

}  // namespace ledcfg
