# SPDX-License-Identifier: MIT
# Sourced by the scripts that show a window: an X server of their own.
#   start_xvfb [WIDTHxHEIGHTxDEPTH]  starts Xvfb on a display it picks itself,
#                                     once it is ready to take clients, and
#                                     exports DISPLAY
#   stop_xvfb                         ends it (put it in the caller's EXIT trap)
#   wait_for_window TITLE             until a window of that title is mapped;
#                                     gives its id (needs xdotool)
start_xvfb() {
  local size=${1:-1024x768x24} fifo number
  xvfb_dir=$(mktemp -d)
  fifo=$xvfb_dir/display
  mkfifo "$fifo"
  # Xvfb writes the display it took to the descriptor once it is ready.
  # -noreset: a server that resets when its last client goes turns away a
  # program that connects meanwhile.
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 30 number <"$fifo"; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$number
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
  [ -n "${xvfb_dir:-}" ] && rm -rf "$xvfb_dir"
  xvfb_dir=
}

wait_for_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1
}
