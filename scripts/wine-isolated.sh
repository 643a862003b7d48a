#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Wine command with no serial device of this machine in sight.
#   scripts/wine-isolated.sh wine PROGRAM.exe ...   (or wineboot, wineserver, ...)
# Wine links COM1 to /dev/ttyS0, COM2 to /dev/ttyS1 and so on, and on build
# machines /dev/ttyS0 is the system console. Wine opens files in its
# wineserver, which starts with the first Wine program of a prefix and serves
# the later ones, in the mount namespace it started in. So every Wine program
# of the project starts through here, by way of without-serial-ports.sh, with
# COM1 the pseudo-terminal $LEDCFG_WINE_COM1 when one is given.
set -euo pipefail
[ -n "${WINEPREFIX:-}" ] || { echo "wine-isolated: set WINEPREFIX" >&2; exit 2; }
mkdir -p "$WINEPREFIX"
LEDCFG_TTYS0=${LEDCFG_WINE_COM1:-} exec "$(dirname "$0")/without-serial-ports.sh" "$@"
