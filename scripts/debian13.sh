#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's test command on a fresh Debian 13 (trixie, Qt 6.8): a root
# made with debootstrap from this machine's own Debian mirror, this tree
# copied into it, and `bash scripts/bootstrap.sh test` run there in a chroot,
# with every serial device of the machine covered as everywhere. Needs root.
#   bash scripts/debian13.sh [work-folder, default build-debian13]
# The folder is made anew each time: nothing of an earlier run is reused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$root/build-debian13}")
release=trixie
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/debian_root.sh"

start=$(date +%s)
make_debian_root "$release" "$work"
mkdir -p "$work/root/ledcfg"
# The tree as it stands, build folders and what git ignores left out.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf -) | tar -xf - -C "$work/root/ledcfg"

in_debian_root "$work" "cd /ledcfg && bash scripts/bootstrap.sh test"
echo "debian13: the test command passed on Debian 13 in $(( $(date +%s) - start )) s"
