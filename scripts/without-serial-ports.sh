#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with no serial device of this machine in sight.
#   scripts/without-serial-ports.sh COMMAND [ARGS...]
# On build machines /dev/ttyS0 is often the system console, and programs that
# look for serial ports (Wine, serial terminals) open it of their own accord.
# So the command runs in a private mount namespace in which every /dev/ttyS*,
# /dev/ttyUSB* and /dev/ttyACM* is covered by an empty file, and /dev/ttyS0 by
# the pseudo-terminal $LEDCFG_TTYS0 when one is given. The folder of the
# serial ports' lock files is a fresh one of its own too: a lock left behind
# by another program (or another user) cannot make a port look held.
# Needs root, or for a normal user unprivileged user namespaces (the user
# stays who he is); `--check` says whether this machine allows it.
set -euo pipefail
userns=()
[ "$(id -u)" -eq 0 ] || userns=(--user --map-current-user)
if [ "${1:-}" = --check ]; then
  exec unshare --mount "${userns[@]}" true 2>/dev/null
fi
empty=${TMPDIR:-/tmp}/ledcfg-no-serial-port
[ -f "$empty" ] || : >"$empty"
exec unshare --mount "${userns[@]}" sh -c '
  empty=$1
  shift
  for tty in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ -e "$tty" ] || continue
    cover=$empty
    [ "$tty" = /dev/ttyS0 ] && [ -n "${LEDCFG_TTYS0:-}" ] && cover=$LEDCFG_TTYS0
    mount --bind "$cover" "$tty" || exit 1
  done
  for locks in /run/lock /var/lock; do
    if [ -d "$locks" ] && [ ! -L "$locks" ]; then
      mount -t tmpfs -o mode=1777 ledcfg-locks "$locks" || exit 1
    fi
  done
  exec "$@"' sh "$empty" "$@"
