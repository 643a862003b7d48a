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

bool SerialPort::StillOpen() {
  TakeInReceived();
  return IsOpen();
}

void SerialPort::CloseAndTellLater() {
  if (!IsOpen()) return;
  Close();
  QMetaObject::invokeMethod(
      this,
      [this, opening = openings_] {
        if (opening == openings_) emit Failed();
      },
      Qt::QueuedConnection);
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
