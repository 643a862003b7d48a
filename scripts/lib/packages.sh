# SPDX-License-Identifier: MIT
# Sourced by the set-up scripts: installs the Debian packages of the list
# that are not installed yet, as root or through sudo.
#   install_missing PACKAGE...
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Packages of another architecture (wine32:i386) need it enabled first.
  for p in "${missing[@]}"; do
    case $p in
      *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" ||
        "${sudo[@]}" dpkg --add-architecture "${p#*:}" ;;
    esac
  done
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
