#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs the whole suite while the machine is busy, to show that no test
# depends on being alone: first ROUNDS rounds of SUITES suites at once on
# every core, then HOGGED runs pinned to two cores with a busy loop on them.
#   scripts/loaded_suite.sh BUILD_DIR [SUITES] [ROUNDS] [HOGGED]
set -u
build=$(realpath "${1:?usage: loaded_suite.sh BUILD_DIR [SUITES] [ROUNDS] [HOGGED]}")
suites=${2:-4}
rounds=${3:-3}
hogged=${4:-4}
here=$(dirname "$(realpath "$0")")
logs=$(mktemp -d "${TMPDIR:-/tmp}/ledcfg-loaded.XXXXXX")
cores=$(nproc)
passed=0
failed=0

suite() {  # log file, ctest -j, [taskset cpu list]
  local pin=()
  [[ -n "${3:-}" ]] && pin=(taskset -c "$3")
  (cd "$build" && "${pin[@]}" bash "$here/without-serial-ports.sh" \
    ctest --output-on-failure -j "$2" >"$1" 2>&1)
}

tally() {  # log file, exit code
  if [[ "$2" == 0 ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $1"
    grep -E '\*\*\*Failed|\(Timeout\)|Not Run' "$1" | sed 's/^/  /'
  fi
}

for ((r = 1; r <= rounds; r++)); do
  pids=()
  for ((s = 1; s <= suites; s++)); do
    suite "$logs/parallel-$r-$s.log" "$cores" &
    pids+=($!)
  done
  for ((s = 1; s <= suites; s++)); do
    wait "${pids[s - 1]}"
    tally "$logs/parallel-$r-$s.log" $?
  done
done

if ((hogged > 0)); then
  pin="0,1"
  ((cores < 2)) && pin="0"
  taskset -c "$pin" bash -c 'while :; do :; done' &
  hog=$!
  for ((h = 1; h <= hogged; h++)); do
    suite "$logs/hogged-$h.log" 2 "$pin"
    tally "$logs/hogged-$h.log" $?
  done
  # The hog is this script's own child and still running: checked before
  # the signal so that a reused pid is never hit.
  if [[ "$(ps -o ppid= -p "$hog" 2>/dev/null | tr -d ' ')" == "$$" ]]; then
    kill "$hog"
  fi
  wait "$hog" 2>/dev/null
fi

echo "$passed passed, $failed failed; logs in $logs"
((failed == 0))
