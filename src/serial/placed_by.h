// SPDX-License-Identifier: MIT
// Who put a link where it is. In a folder that other users may write (/tmp,
// a group's shared folder) a link is taken only from the user or root, as
// the kernel's own link protection takes links in sticky folders: anyone
// else's link may point at a file or a terminal of their choosing.
#pragma once

#include <QtGlobal>

namespace ledcfg {

// Whether a link owned by `owner`, in a folder with the permission bits
// `folder_mode`, was placed by another user where others may write. POSIX
// only: a Windows folder gives no such links to an ordinary user.
bool PlacedByAnotherUser(quint32 owner, quint32 folder_mode);

}  // namespace ledcfg
