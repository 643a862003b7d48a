// SPDX-License-Identifier: MIT
// Which system device each port number of the port list stands for.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ledcfg {

// The window's port list offers COM1 to COM8.
inline constexpr int kListedPorts = 8;

// The device for a port number, or empty when the number maps to nothing.
using PortResolver = std::function<QString(int number)>;

// On Windows port n is "COMn". Elsewhere it is the n-th serial port the system
// reports, USB adapters first; worked out anew at each call, so an adapter
// plugged in after start-up is found.
QString SystemPortFor(int number);

// Every port the system has now, port 1 first.
QStringList SystemPorts();

// A port given by name on a command line: "COM1" to "COM8" (any case) are the
// entries of the port list, numbered as the list numbers them; anything else
// is a device, such as /dev/ttyUSB0, a simulator's link or COM12, which port
// 1 stands for.
struct PortArgument {
  int number = 1;
  PortResolver resolver;
};
// `system` gives the ports the list's numbers stand for.
PortArgument ParsePortArgument(const QString& port, PortResolver system = SystemPortFor);

// USB adapters (ttyUSB*, then ttyACM*) first, then the others, each by number.
QStringList OrderSerialPorts(QStringList names);

}  // namespace ledcfg
