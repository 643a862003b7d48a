// SPDX-License-Identifier: MIT
// Windows keeps a port to one program by itself: there are no lock files.
#include "serial/lock_file.h"

namespace ledcfg {

LockFile ReadLockFile(const QString&) { return {}; }

QString LockFilePathFor(const QString&) { return {}; }

std::optional<QString> ForeignLockProblem(const QString&) { return std::nullopt; }

}  // namespace ledcfg
