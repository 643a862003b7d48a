// SPDX-License-Identifier: MIT
// The window's fonts. The window asks for the Windows fonts 宋体 and 黑体;
// where they are missing the CJK fonts a Linux desktop has stand in.
#pragma once

#include <QFont>

#include "panel/layout.h"

namespace ledcfg {

QFont FontFor(FontKind kind);

}  // namespace ledcfg
