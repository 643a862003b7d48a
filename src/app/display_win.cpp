// SPDX-License-Identifier: MIT
// A Windows session always has its desktop to show the window on.
#include "app/display.h"

namespace ledcfg {

std::optional<QString> MissingDisplay() { return std::nullopt; }

void SayWhenNoDisplayIsReached() {}

void StopSayingWhenNoDisplayIsReached() {}

}  // namespace ledcfg
