// SPDX-License-Identifier: MIT
// The serial ports this system has, and what it knows of each adapter,
// without opening any of them: opening a port to ask raises its modem lines
// and may disturb what is on it.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ledcfg {

struct PortInfo {
  int number = 0;        // the port list's number: COMn on Windows, the n-th port elsewhere
  QString device;        // /dev/ttyUSB0, COM5
  QString description;   // "USB2.0-Serial", "16550A UART"
  QString manufacturer;  // "QinHeng Electronics"
  QString vendor_id;     // USB, four hex digits: "1a86"
  QString product_id;    // "7523"
  QString serial_number;
  // The USB socket the adapter sits in (its USB device in sysfs), which
  // tells one adapter without a serial number from another.
  QString usb_socket;
  QString driver;  // "ch341-uart"
  // Another program holds it, as far as the system tells without opening it.
  bool busy = false;
};

// Port 1 first.
QList<PortInfo> SystemPortList();

// What the system knows a link itself by, not what it points to. A link
// made anew (an adapter plugged in again, a simulator started again) is
// another one, even where it got the inode number of the old one.
struct LinkStamp {
  quint64 file_system = 0;
  quint64 inode = 0;
  qint64 made_ns = 0;  // when it was made, on the system's clock
  // Made by someone other than the user or root where others may write:
  // it points wherever they chose, at a terminal of theirs too.
  bool by_another_user = false;
  bool operator==(const LinkStamp&) const = default;
};
// Nothing where `path` is no link.
std::optional<LinkStamp> LinkStampOf(const QString& path);

// When the device that `path` names now (a link followed) came to be, on
// the system's clock; nothing where it is not there.
std::optional<qint64> DeviceMadeNs(const QString& path);
// The system's clock, as those times are given.
qint64 SystemClockNs();

// The serial number of the adapter behind `device`, where the system gives one.
QString SerialNumberOf(const QString& device);

// Whether `device` is there now: a port the system lists with its device
// node, or any other device or link path that exists (a simulator's link,
// a pseudo-terminal).
bool DevicePresent(const QString& device);

// Whether the system gives this name to one adapter only, whenever it is
// back (Windows keeps a COM number for each adapter). Elsewhere a name
// such as /dev/ttyUSB0 or /dev/pts/3 goes to whatever comes next.
bool NameStaysWithItsAdapter(const QString& device);

// Whether the name is one no program has asked for yet: a pseudo-terminal
// appears with its name only when a program makes it, for that program.
bool NamesAPseudoTerminal(const QString& device);

}  // namespace ledcfg
