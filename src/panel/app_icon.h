// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace ledcfg {

// The program's icon, the same 32 x 32 picture the desktop menu shows.
QIcon AppIcon();

}  // namespace ledcfg
