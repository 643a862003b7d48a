// SPDX-License-Identifier: MIT
#include "serial/serial_port.h"

namespace ledcfg {

SerialPort::~SerialPort() = default;

}  // namespace ledcfg
