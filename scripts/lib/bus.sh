# SPDX-License-Identifier: MIT
# Sourced by the scripts that start the window: a simulated bus for it to open
# with --port, so that nothing ever opens a real serial port of this machine
# (on build machines /dev/ttyS0 is often the system console).
#   start_bus CLI   starts `CLI simulate` and sets BUS to its link
#   stop_bus        ends it (also done at exit)
start_bus() {
  local cli=$1
  bus_dir=$(mktemp -d)
  BUS=$bus_dir/bus
  "$cli" simulate --link "$BUS" >"$bus_dir/frames" 2>&1 &
  bus_pid=$!
  for _ in $(seq 50); do
    [ -L "$BUS" ] && return 0
    sleep 0.1
  done
  echo "the simulated bus did not start" >&2
  return 1
}

stop_bus() {
  if [ -n "${bus_pid:-}" ]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
    bus_pid=
  fi
  [ -n "${bus_dir:-}" ] && rm -rf "$bus_dir"
  bus_dir=
}
