#!/usr/bin/env bash
# Runs a command with no serial device of this machine in sight.
#   scripts/without-serial-ports.sh COMMAND [ARGS...]
# On build machines /dev/ttyS0 is often the system console, and programs that
# look for serial ports (Wine, serial terminals) open it of their own accord.
# So the command runs in a private mount namespace in which every /dev/ttyS*,
# /dev/ttyUSB* and /dev/ttyACM* is covered by an empty file, and /dev/ttyS0 by
# the pseudo-terminal $LEDCFG_TTYS0 when one is given. Needs root (unshare).
set -euo pipefail
empty=${TMPDIR:-/tmp}/ledcfg-no-serial-port
: >"$empty"
exec unshare -m sh -c '
  empty=$1
  shift
  for tty in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ -e "$tty" ] || continue
    cover=$empty
    [ "$tty" = /dev/ttyS0 ] && [ -n "${LEDCFG_TTYS0:-}" ] && cover=$LEDCFG_TTYS0
    mount --bind "$cover" "$tty" || exit 1
  done
  exec "$@"' sh "$empty" "$@"
