#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, installs it with
# apt as root, runs both programs from the installed paths, and removes it.
#   bash scripts/package_check.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

rm -f "$build"/ledcfg_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/ledcfg_*.deb)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$deb"

/usr/bin/ledcfg-cli --help >/dev/null
test "$(/usr/bin/ledcfg-cli frame channel --address 1 --channel 23)" = "81 C0 43 32 33 1A 58"
test -f /usr/share/applications/ledcfg.desktop
test -f /usr/share/icons/hicolor/32x32/apps/ledcfg.png
test -f /usr/share/icons/hicolor/scalable/apps/ledcfg.svg
man -l /usr/share/man/man1/ledcfg-cli.1 >/dev/null 2>&1 || test -s /usr/share/man/man1/ledcfg-cli.1
grep -q '^complete -F _ledcfg_cli ledcfg-cli$' /usr/share/bash-completion/completions/ledcfg-cli

# The window, started as the menu entry starts it, must stay up under Xvfb. It
# opens the installed simulator's bus, never a serial port of this machine.
source "$root/scripts/lib/bus.sh"
trap stop_bus EXIT
start_bus /usr/bin/ledcfg-cli
command=$(sed -n 's/^Exec=//p' /usr/share/applications/ledcfg.desktop)
display=:$((150 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb $command --port "$BUS" >/dev/null 2>&1 &
window=$!
sleep 4
alive=0
kill -0 "$window" 2>/dev/null && alive=1
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
stop_bus
if [ "$alive" -ne 1 ]; then
  echo "the installed window did not stay up" >&2
  exit 1
fi

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y ledcfg
test ! -e /usr/bin/ledcfg && test ! -e /usr/bin/ledcfg-cli
echo "package: built, installed, ran and removed"
