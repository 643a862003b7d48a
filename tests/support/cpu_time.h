// SPDX-License-Identifier: MIT
// Processor time used, for tests that a wait leaves the program idle: unlike
// the clock, it does not grow while a loaded machine runs something else.
#pragma once

#include <QtGlobal>

namespace ledcfg::testing {

// By the whole process, all its threads.
qint64 ProcessCpuMs();
// By the calling thread alone.
qint64 ThreadCpuMs();

}  // namespace ledcfg::testing
