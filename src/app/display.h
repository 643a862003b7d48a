// SPDX-License-Identifier: MIT
// Whether there is a display to show the window on. Without one Qt ends
// the program with an abort and advice to reinstall it, which tells an
// installer on a terminal over ssh nothing of the cause.
#pragma once

#include <QString>
#include <optional>

namespace ledcfg {

// Why the window cannot be shown, in English and in Chinese; nothing where
// the system may have a display.
std::optional<QString> MissingDisplay();

// Until the window system is up: a failure to reach it is said in the same
// words (with Qt's own), and the program ends with exit 2, not an abort.
void SayWhenNoDisplayIsReached();
void StopSayingWhenNoDisplayIsReached();

}  // namespace ledcfg
