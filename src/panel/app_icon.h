#pragma once

#include <QIcon>

namespace ledcfg {

// A small LED screen with a lit row, drawn at 32 x 32.
QIcon AppIcon();

}  // namespace ledcfg
