// SPDX-License-Identifier: MIT
#include "support/cpu_time.h"

#include <time.h>

namespace ledcfg::testing {
namespace {

// Reads a processor-time clock in whole milliseconds, cutting off the rest: 1 s and 2999999 ns
// give 1002.
qint64 CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

qint64 ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

qint64 ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

}  // namespace ledcfg::testing
