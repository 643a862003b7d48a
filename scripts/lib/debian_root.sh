# SPDX-License-Identifier: MIT
# Sourced by the scripts that try the program on a fresh Debian: a root made
# with debootstrap from this machine's own Debian mirror. Needs root.
#   make_debian_root RELEASE FOLDER   debootstrap's minimal root at FOLDER/root
#   in_debian_root FOLDER COMMAND     runs COMMAND (a bash text) there in a
#                                     chroot, every serial device covered
make_debian_root() {
  local release=$1 folder=$2 mirror
  install_missing debootstrap
  # The mirror this machine's apt already uses for Debian itself.
  mirror=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\(https\{0,1\}:[^ ]*\) .*/\2/p; s/^URIs: *\(https\{0,1\}:[^ ]*\).*/\1/p' |
    grep -v -e security -e backports | grep -i debian | head -1 || true)
  [ -n "$mirror" ] || { echo "no Debian mirror in this machine's apt sources" >&2; return 1; }
  rm -rf "$folder"
  mkdir -p "$folder"
  debootstrap --variant=minbase "$release" "$folder/root" "$mirror" >"$folder/debootstrap.log" 2>&1 || {
    tail -20 "$folder/debootstrap.log" >&2
    return 1
  }
  cp /etc/resolv.conf "$folder/root/etc/resolv.conf"
}

in_debian_root() {
  local folder=$1 command=$2
  bash "$(dirname "${BASH_SOURCE[0]}")/../without-serial-ports.sh" sh -c '
    set -e
    r=$1
    mount -t proc proc "$r/proc"
    mount --rbind /dev "$r/dev"
    mount --rbind /sys "$r/sys"
    mount -t tmpfs tmp "$r/tmp"
    exec chroot "$r" /bin/bash -c "$2"' sh "$folder/root" "$command"
}
