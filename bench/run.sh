#!/usr/bin/env bash
# Runs every measurement on a Release build and writes bench/RESULTS.md.
# Needs the README's set-up (Qt, Google Benchmark, Xvfb, libxcb).
#   bash bench/run.sh [runs]     (start-up runs per program, default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build="$root/build-bench"
out="$root/bench/RESULTS.md"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_protocol bare_window click_to_line startup_probe ledcfg ledcfg-cli >/dev/null

median() { sort -n | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
value() { sed -n "s/^$1=//p"; }

display=:$((200 + RANDOM % 50))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
source "$root/scripts/lib/bus.sh"
trap 'kill "$xvfb" 2>/dev/null || true; stop_bus' EXIT
# The window opens a simulated bus, never a serial port of this machine.
start_bus "$build/src/cli/ledcfg-cli"
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb

probe() { "$build/bench/startup_probe" "$@" 2>/dev/null; }
declare -A start rss
for program in ledcfg bare label; do
  : >"/tmp/ledcfg-bench-$program"
done
for ((i = 0; i < runs; i++)); do
  probe "$build/src/app/ledcfg" --port "$BUS" >>/tmp/ledcfg-bench-ledcfg
  probe "$build/bench/bare_window" >>/tmp/ledcfg-bench-bare
  probe "$build/bench/bare_window" --label >>/tmp/ledcfg-bench-label
done
for program in ledcfg bare label; do
  start[$program]=$(value startup_ms </tmp/ledcfg-bench-$program | median)
  rss[$program]=$(value peak_rss_kb </tmp/ledcfg-bench-$program | median)
done
idle_ledcfg=$(probe --idle 10 "$build/src/app/ledcfg" --port "$BUS")
idle_bare=$(probe --idle 10 "$build/bench/bare_window")
kill "$xvfb" 2>/dev/null || true

clicks=$("$build/bench/click_to_line" 1000 2>/dev/null)
protocol=$("$build/bench/bench_protocol" --benchmark_min_time=0.2 2>/dev/null | grep '^BM_')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
median_us=$(value median_us <<<"$clicks")
p99_us=$(value p99_us <<<"$clicks")
# At 9600 bit/s a 7-byte frame takes 7 x 10 bits / 9600 = 7.29 ms on the line.
line_us=7291

{
  echo "# Measurements"
  echo
  echo "Written by \`bench/run.sh\` on $(date -u +%Y-%m-%d) on a machine with $(nproc) cores"
  echo "($(uname -m), $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1))."
  echo "Release build. Start-up and memory under Xvfb with the xcb platform, as a desktop runs"
  echo "it: time from fork to the first window mapped, medians over $runs runs each."
  echo
  echo "| figure | ledcfg | floor | ratio |"
  echo "| --- | --- | --- | --- |"
  echo "| start-up to window shown | ${start[ledcfg]} ms | ${start[bare]} ms (bare Qt window) | $(ratio "${start[ledcfg]}" "${start[bare]}") |"
  echo "| peak resident memory | ${rss[ledcfg]} KiB | ${rss[bare]} KiB (bare Qt window) | $(ratio "${rss[ledcfg]}" "${rss[bare]}") |"
  echo "| start-up, against a bare window with one CJK label | ${start[ledcfg]} ms | ${start[label]} ms | $(ratio "${start[ledcfg]}" "${start[label]}") |"
  echo "| peak memory, against a bare window with one CJK label | ${rss[ledcfg]} KiB | ${rss[label]} KiB | $(ratio "${rss[ledcfg]}" "${rss[label]}") |"
  echo "| idle CPU over 10 s | $(value idle_cpu_ms <<<"$idle_ledcfg") ms | $(value idle_cpu_ms <<<"$idle_bare") ms (bare) | |"
  echo "| idle wake-ups over 10 s | $(value idle_wakeups <<<"$idle_ledcfg") | $(value idle_wakeups <<<"$idle_bare") (bare) | |"
  echo "| click on Command5 to last byte at the far end, median | ${median_us} µs | ${line_us} µs (7 bytes at 9600 bit/s) | $(ratio "$median_us" "$line_us") |"
  echo "| the same, 99th percentile | ${p99_us} µs | ${line_us} µs | $(ratio "$p99_us" "$line_us") |"
  echo
  echo "Click to line is 1,000 clicks through the real window (offscreen platform) onto a"
  echo "pseudo-terminal, which has no line speed: it is the tool's own share of the time."
  echo
  echo "## Frame builders (Google Benchmark)"
  echo
  echo '```'
  echo "$protocol"
  echo '```'
} >"$out"
echo "$out"
