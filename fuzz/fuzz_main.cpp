// SPDX-License-Identifier: MIT
// The libFuzzer entry of one target, chosen when this file is compiled.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return LEDCFG_FUZZ_TARGET(data, size);
}
