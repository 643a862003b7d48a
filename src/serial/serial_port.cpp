// SPDX-License-Identifier: MIT
#include "serial/serial_port.h"

namespace ledcfg {

SerialPort::~SerialPort() = default;

void SerialPort::Lose() {
  if (!IsOpen()) return;
  // Left open, a vanished device keeps raising the same error without end.
  Close();
  emit Failed();
}

void SerialPort::LoseLater() {
  // Only the opening it was seen on: the port may be open anew by then.
  QMetaObject::invokeMethod(
      this,
      [this, opening = openings_] {
        if (opening == openings_) Lose();
      },
      Qt::QueuedConnection);
}

}  // namespace ledcfg
