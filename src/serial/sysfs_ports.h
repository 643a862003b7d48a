// SPDX-License-Identifier: MIT
// The serial ports as Linux lists them in sysfs, read from a root of the
// caller's (the tests lay out trees of their own, as kernels before and
// after 6.5 lay them out).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "serial/port_list.h"

namespace ledcfg {

struct SysfsRoot {
  QString sys = QStringLiteral("/sys");
  QString dev = QStringLiteral("/dev");
  QStringList locks = {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
  QString proc = QStringLiteral("/proc");
};

// The system's, or below $LEDCFG_SYSFS_ROOT when that is set (its sys, dev
// and run/lock), so that the programs a test starts see ports of its own.
SysfsRoot SystemSysfsRoot();

// Every tty with a device behind it (no console, no pseudo-terminal). A port
// of the kernel's serial core (8250 and the other UART drivers) counts only
// when its type is not 0: the 8250 driver lists a device for every slot it
// reserves, and a slot with no UART behind it has type 0 (PORT_UNKNOWN).
QList<PortInfo> ReadSysfsPorts(const SysfsRoot& root);

}  // namespace ledcfg
