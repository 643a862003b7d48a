#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a bounded time,
# starting from the kept corpus (which it leaves as it is).
#   bash scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$root/build-fuzz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DLEDCFG_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

status=0
for target in field_check text_payload master_reply frame_decoder round_trip; do
  mkdir -p "$work/$target"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 \
      -artifact_prefix="$work/" "$work/$target" "$root/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -E '^Done' "$work/$target.log")"
  else
    echo "fuzz $target: FAILED" >&2
    tail -40 "$work/$target.log" >&2
    for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do
      [ -e "$crash" ] && echo "input: $(base64 -w0 "$crash")" >&2
    done
    status=1
  fi
done
exit $status
