#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages (ledcfg-cli and ledcfg) from a configured build
# folder, checks them as a distribution would, installs them with apt as root,
# runs both programs from the installed paths, and removes them.
#   bash scripts/package_check.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
source "$root/scripts/lib/packages.sh"
install_missing lintian appstream mandoc devscripts

rm -f "$build"/ledcfg*_*.deb
(cd "$build" && cpack -G DEB)
# Packed again, the same bytes.
first=$(cat "$build"/ledcfg*_*.deb | sha256sum)
(cd "$build" && cpack -G DEB >/dev/null)
[ "$(cat "$build"/ledcfg*_*.deb | sha256sum)" = "$first" ] ||
  { echo "package_check: two packs of one tree differ" >&2; exit 1; }
debs=("$build"/ledcfg_*.deb "$build"/ledcfg-cli_*.deb)
# Built again in a folder elsewhere, as a distribution rebuilds it: the same
# bytes, so neither folder is in what is packed.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
elsewhere=$(mktemp -d)
cmake -S "$root" -B "$elsewhere/other/build" -DLEDCFG_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
  -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" >/dev/null
cmake --build "$elsewhere/other/build" -j"$(nproc)" >/dev/null
(cd "$elsewhere/other/build" && cpack -G DEB >/dev/null)
for deb in "${debs[@]}"; do
  cmp -s "$deb" "$elsewhere/other/build/$(basename "$deb")" ||
    { echo "package_check: $(basename "$deb") differs when built in another folder" >&2; exit 1; }
done
rm -rf "$elsewhere"
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || { echo "package_check: no package $deb" >&2; exit 1; }
  # As a distribution would take it: no error and no warning.
  lintian --pedantic --fail-on error,warning "$deb"
done
# The command line's package pulls in no window libraries.
if dpkg-deb -f "$build"/ledcfg-cli_*.deb Depends | grep -qE 'qt6gui|qt6widgets|fonts-'; then
  echo "package_check: ledcfg-cli depends on window libraries" >&2
  exit 1
fi
# Whatever fails below, the packages do not stay on the machine.
remove_package() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y ledcfg ledcfg-cli >/dev/null 2>&1 || true
}
trap remove_package EXIT
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${debs[@]}"

/usr/bin/ledcfg-cli --help >/dev/null
# Hardened as Debian's own packages are (dpkg-buildflags, hardening=+all).
# The control-flow note is asked of no program here: Debian 12's C start
# files carry none, so no program linked on it has one (ls neither), while
# the program's own code is built with -fcf-protection.
hardening-check --nocfprotection /usr/bin/ledcfg /usr/bin/ledcfg-cli
test "$(/usr/bin/ledcfg-cli frame channel --address 1 --channel 23)" = "81 C0 43 32 33 1A 58"
test -f /usr/share/applications/ledcfg.desktop
test -f /usr/share/icons/hicolor/32x32/apps/ledcfg.png
test -f /usr/share/icons/hicolor/scalable/apps/ledcfg.svg
for page in ledcfg ledcfg-cli; do
  man -l "/usr/share/man/man1/$page.1.gz" >/dev/null 2>&1 || test -s "/usr/share/man/man1/$page.1.gz"
  mandoc -Tlint -W warning "/usr/share/man/man1/$page.1.gz"
done
for package in ledcfg ledcfg-cli; do
  test -f "/usr/share/doc/$package/copyright" && test -f "/usr/share/doc/$package/changelog.gz"
done
# Without a display, as on a build machine.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/ledcfg --version >/dev/null
for component in ledcfg ledcfg-cli; do
  appstreamcli validate --no-net "/usr/share/metainfo/invalid.ledcfg.$component.metainfo.xml"
done
grep -q '^complete -F _ledcfg_cli ledcfg-cli$' /usr/share/bash-completion/completions/ledcfg-cli

# The window, started as the menu entry starts it, must come up under Xvfb
# and end cleanly when asked. It opens the installed simulator's bus, never
# a serial port of this machine.
source "$root/scripts/lib/bus.sh"
source "$root/scripts/lib/xvfb.sh"
trap 'stop_bus; stop_xvfb; remove_package' EXIT
start_bus /usr/bin/ledcfg-cli
start_xvfb
command=$(sed -n 's/^Exec=//p' /usr/share/applications/ledcfg.desktop)
QT_QPA_PLATFORM=xcb $command --port "$BUS" >/dev/null 2>&1 &
window=$!
if [ -z "$(wait_for_window 'T41\.20')" ]; then
  echo "the installed window did not come up" >&2
  exit 1
fi
kill "$window"
wait "$window" || { echo "the installed window did not end cleanly" >&2; exit 1; }
stop_bus
stop_xvfb

trap - EXIT
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y ledcfg ledcfg-cli
test ! -e /usr/bin/ledcfg && test ! -e /usr/bin/ledcfg-cli && test ! -e /usr/share/doc/ledcfg &&
  test ! -e /usr/share/metainfo/invalid.ledcfg.ledcfg.metainfo.xml
echo "packages: built, checked, installed, ran and removed"
