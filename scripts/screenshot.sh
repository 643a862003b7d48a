#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program under Xvfb on a simulated bus and saves a picture of
# the screen as
#   screenshots/ledcfg.png   (or the path given as the first argument).
# Needs xvfb, xdotool and imagemagick (for `import`); the build from bootstrap.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/screenshots/ledcfg.png}
program=${LEDCFG_PROGRAM:-$root/build/src/app/ledcfg}
cli=${LEDCFG_CLI:-$root/build/src/cli/ledcfg-cli}
mkdir -p "$(dirname "$out")"
source "$root/scripts/lib/bus.sh"
source "$root/scripts/lib/xvfb.sh"

start_xvfb
program_pid=
trap 'kill $program_pid 2>/dev/null || true; wait $program_pid 2>/dev/null || true; stop_bus; stop_xvfb' EXIT
start_bus "$cli"
QT_QPA_PLATFORM=xcb "$program" --port "$BUS" &
program_pid=$!
window=$(wait_for_window 'T41\.20')
# Drawn once the lamp beside the port list is red: start-up opened the bus.
eval "$(xdotool getwindowgeometry --shell "$window")"
# The lamp stands below the menu bar, whose height is the style's.
for _ in $(seq 100); do
  import -window root -crop "1x60+$((X + 117))+$Y" -depth 8 txt:- | grep -q '(255,0,0)' && break
  sleep 0.1
done
import -window root "$out"
echo "$out"
