// SPDX-License-Identifier: MIT
#include "serial/device_port.h"

namespace ledcfg {

// Puts a serial and a network port behind one interface and passes on the signals of both. The
// serial one keeps the chosen name; Open reads it and picks the port that reading, writing and
// closing then go to. The choice is refused while a port is open.
DevicePort::DevicePort(PortResolver resolver, QObject* parent)
    : SerialPort(parent), serial_(std::move(resolver), this) {
  for (SerialPort* port :
       {static_cast<SerialPort*>(&serial_), static_cast<SerialPort*>(&network_)}) {
    connect(port, &SerialPort::Failed, this, &SerialPort::Failed);
    connect(port, &SerialPort::Received, this, &SerialPort::Received);
  }
}

bool DevicePort::SelectPort(int number) { return !IsOpen() && serial_.SelectPort(number); }

bool DevicePort::SetStandIn(const QString& device) {
  return !IsOpen() && serial_.SetStandIn(device);
}

bool DevicePort::SelectDevice(const QString& device) {
  return !IsOpen() && serial_.SelectDevice(device);
}

bool DevicePort::ApplySettings(QStringView settings) {
  // Both take the settings, as Open picks between them later; a refusal by the serial one leaves
  // the network one unasked.
  return serial_.ApplySettings(settings) && network_.ApplySettings(settings);
}

OpenOutcome DevicePort::Open() {
  if (IsOpen()) return OpenOutcome::kRefused;
  const QString device = serial_.ChosenDevice();
  if (IsNetworkAddress(device)) {
    active_ = &network_;
    network_.SelectDevice(device);
  } else {
    active_ = &serial_;
  }
  return active_->Open();
}

}  // namespace ledcfg
