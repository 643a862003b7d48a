#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer programs with clang and runs each for a bounded number
# of inputs, starting from the kept corpus (which it leaves as it is). The
# targets run side by side, one a core; a target that cannot take its inputs
# within the time allowed fails.
#   bash scripts/fuzz.sh [inputs per target, default 1000000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
# Far more than the slowest target needs on a loaded machine of two cores.
max_seconds=1200
build="$root/build-fuzz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLEDCFG_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

run_one() {
  local target=$1 max_len=70000
  # A text is repeated by its target itself; a batch file or a stream of
  # frames is taken as it comes.
  [ "$target" = text_payload ] && max_len=4096
  # A sheet's cells go through one small state machine each: a few rows of
  # kilobytes reach all its states, and longer ones only slow the search.
  [ "$target" = sheet ] && max_len=8192
  mkdir -p "$work/$target"
  if "$build/fuzz/fuzz_$target" -runs="$runs" -max_total_time="$max_seconds" \
      -max_len="$max_len" -timeout=10 -artifact_prefix="$work/$target-" \
      "$work/$target" "$root/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    local done_line done_runs
    done_line=$(grep -E '^Done' "$work/$target.log")
    done_runs=$(awk '{print $2}' <<<"$done_line")
    if ((done_runs < runs)); then
      echo "fuzz $target: only $done_runs of $runs inputs in $max_seconds s" >&2
      return 1
    fi
    echo "fuzz $target: $done_line"
  else
    echo "fuzz $target: FAILED" >&2
    tail -40 "$work/$target.log" >&2
    for crash in "$work/$target"-crash-* "$work/$target"-leak-* "$work/$target"-timeout-*; do
      [ -e "$crash" ] && echo "input: $(base64 -w0 "$crash")" >&2
    done
    return 1
  fi
}

export root runs max_seconds build work
export -f run_one
# Every target that the build made.
find "$build/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f\n' | sed 's/^fuzz_//' |
  sort | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {}
