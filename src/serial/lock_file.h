// SPDX-License-Identifier: MIT
// The lock files serial programs leave beside a port they hold
// (/run/lock/LCK..ttyUSB0, in the UUCP format: the holder's process id).
// Any local user may place a file under that name, so one is read only as
// what it should be: opened without following a link and without
// blocking, and read only when it is a small regular file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ledcfg {

// A lock file holds a process id and a line end; more is no lock file.
inline constexpr qint64 kLongestLockFile = 1024;

struct LockFile {
  enum class State {
    kNone,     // nothing there
    kLock,     // a small regular file: `content` holds it
    kForeign,  // something else under the name: `what` says what it is
  };
  State state = State::kNone;
  QByteArray content;
  QString what;  // "a FIFO", "a link", "a device", …
};

[[nodiscard]] LockFile ReadLockFile(const QString& path);

// Where the serial-port service keeps the lock for `device`, as it opens it;
// empty where the system uses none.
QString LockFilePathFor(const QString& device);

// Why `device` is not opened: its lock file is not one ("/run/lock/LCK..
// ttyUSB0 is not a lock file but a FIFO: remove it, or choose another
// port"); nothing when there is none or it is one.
[[nodiscard]] std::optional<QString> ForeignLockProblem(const QString& device);

}  // namespace ledcfg
