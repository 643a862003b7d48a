// SPDX-License-Identifier: MIT
#include "serial/serial_port_system.h"

namespace ledcfg::system {

// Windows says itself at the opening whether COMn is there.
bool DeviceExists(const QString&) { return true; }

// Access denied is a port another program holds: Windows has no group of
// users that may open serial ports.
OpenOutcome RefusalOf(QSerialPort::SerialPortError error, const QString&) {
  if (error == QSerialPort::DeviceNotFoundError) return OpenOutcome::kMissing;
  return OpenOutcome::kRefused;
}

// The comm calls of a pulled adapter fail instead.
bool HungUp(const QSerialPort&) { return false; }

std::optional<qint64> DriverQueue(const QSerialPort&) { return 0; }

// A pulled adapter fails its comm calls with ERROR_ACCESS_DENIED, which Qt
// reports as PermissionError, or ERROR_BAD_COMMAND and ERROR_DEVICE_REMOVED,
// which it reports as ResourceError.
bool MeansLost(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
         error == QSerialPort::ResourceError || error == QSerialPort::PermissionError;
}

}  // namespace ledcfg::system
