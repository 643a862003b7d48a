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
install_missing debootstrap

# The mirror this machine's apt already uses for Debian itself.
mirror=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
  sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\(https\{0,1\}:[^ ]*\) .*/\2/p; s/^URIs: *\(https\{0,1\}:[^ ]*\).*/\1/p' |
  grep -v -e security -e backports | grep -i debian | head -1 || true)
[ -n "$mirror" ] || { echo "debian13: no Debian mirror in this machine's apt sources" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
start=$(date +%s)
debootstrap --variant=minbase "$release" "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -20 "$work/debootstrap.log" >&2
  exit 1
}
cp /etc/resolv.conf "$work/root/etc/resolv.conf"
mkdir -p "$work/root/ledcfg"
# The tree as it stands, build folders and what git ignores left out.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf -) | tar -xf - -C "$work/root/ledcfg"

bash "$root/scripts/without-serial-ports.sh" sh -c '
  set -e
  r=$1
  mount -t proc proc "$r/proc"
  mount --rbind /dev "$r/dev"
  mount --rbind /sys "$r/sys"
  mount -t tmpfs tmp "$r/tmp"
  exec chroot "$r" /bin/bash -c "cd /ledcfg && bash scripts/bootstrap.sh test"' sh "$work/root"
echo "debian13: the test command passed on Debian 13 in $(( $(date +%s) - start )) s"
