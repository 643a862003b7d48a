// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include "serial/placed_by.h"

namespace ledcfg {

// Lets the owner decide only where group or others may write: 0775, not 0755.
bool PlacedByAnotherUser(quint32 owner, quint32 folder_mode) {
  const bool shared = (folder_mode & (S_IWGRP | S_IWOTH)) != 0;
  // Compared with the effective user, not the real one.
  return shared && owner != geteuid() && owner != 0;
}

}  // namespace ledcfg
