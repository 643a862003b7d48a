// SPDX-License-Identifier: MIT
// What the serial-port service asks of the system itself, one file per
// system: how a refused opening reads, and the signs of a device that went
// away which Qt does not pass on the same way on every version.
#pragma once

#include <QSerialPort>
#include <QString>
#include <optional>

#include "serial/serial_port.h"

namespace ledcfg::system {

// Whether the device is there to be opened; a missing one is not tried, so
// that no lock file is made for it.
bool DeviceExists(const QString& device);

// What an opening that failed with `error` means.
OpenOutcome RefusalOf(QSerialPort::SerialPortError error, const QString& device);

// The open device hung up: an adapter pulled out, the far end of a
// pseudo-terminal closed. Since Qt 6.8 a hung-up device reads 0 bytes
// without an error, for ever.
bool HungUp(const QSerialPort& port);

// Bytes the driver still holds to send (a UART's buffer is seconds of line
// time); nothing when the device has gone.
std::optional<qint64> DriverQueue(const QSerialPort& port);

// Whether an error on an open port means the port has gone.
bool MeansLost(QSerialPort::SerialPortError error);

}  // namespace ledcfg::system
