#!/usr/bin/env bash
# Starts the real program under Xvfb on a simulated bus and saves a picture of
# the screen as
#   screenshots/ledcfg.png   (or the path given as the first argument).
# Needs xvfb and imagemagick (for `import`); the build from bootstrap.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/screenshots/ledcfg.png}
program=${LEDCFG_PROGRAM:-$root/build/src/app/ledcfg}
cli=${LEDCFG_CLI:-$root/build/src/cli/ledcfg-cli}
mkdir -p "$(dirname "$out")"
source "$root/scripts/lib/bus.sh"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program_pid=
trap 'kill $program_pid 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; stop_bus' EXIT
start_bus "$cli"
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" --port "$BUS" &
program_pid=$!
sleep "${LEDCFG_SCREENSHOT_DELAY:-3}"
DISPLAY=$display import -window root "$out"
echo "$out"
