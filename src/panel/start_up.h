// SPDX-License-Identifier: MIT
// Start-up, in the order the operator's first view depends on: the port is
// chosen first and opened last, so a failure box comes before the window.
// The values it leaves are the vocabulary's start-up values, the same that
// the command line takes for fields not given.
#pragma once

#include "panel/controls.h"
#include "serial/serial_link.h"

namespace ledcfg {

void RunStartUp(const Controls& controls, SerialLink& link, int start_port);

}  // namespace ledcfg
