#!/usr/bin/env bash
# Starts the real program under Xvfb and saves a picture of the screen as
#   screenshots/ledcfg.png   (or the path given as the first argument).
# Needs xvfb and imagemagick (for `import`); the build from bootstrap.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/screenshots/ledcfg.png}
program=${LEDCFG_PROGRAM:-$root/build/src/app/ledcfg}
mkdir -p "$(dirname "$out")"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
sleep "${LEDCFG_SCREENSHOT_DELAY:-3}"
DISPLAY=$display import -window root "$out"
echo "$out"
