// SPDX-License-Identifier: MIT
// What a test keeps to itself, so that it neither depends on the machine
// nor disturbs another test running beside it.
#pragma once

#include <sys/types.h>

#include <QString>

namespace ledcfg::testing {

// A device name that exists nowhere, of this process alone.
QString MissingDevice(const char* what = "none");

// The serial ports' lock folders (/run/lock, /var/lock) become empty ones of
// this process, in a mount namespace of its own; false (and a warning) where
// the system does not allow it. Call before any thread starts.
bool EnterPrivateLockFolder();

// Signals `pid` only if it is a live child of this process: a pid of 0 or
// -1, or one that has ended and been reaped, would reach others (kill(0)
// signals the whole process group: CTest and every test beside it).
bool SignalChild(qint64 pid, int signal);

}  // namespace ledcfg::testing
