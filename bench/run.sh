#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every measurement on a Release build and writes bench/RESULTS.md.
# Needs the README's set-up (Qt, Google Benchmark, Xvfb, libxcb); installs
# the serial terminals it compares with (cutecom, gtkterm) when missing.
#   bash bench/run.sh [runs]     (start-up runs per program, default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/packages.sh"
install_missing cutecom gtkterm time xxd xdotool
runs=${1:-15}
build="$root/build-bench"
out="$root/bench/RESULTS.md"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_protocol bare_window click_to_line answer_during_switch answer_during_hall startup_probe ledcfg ledcfg-cli >/dev/null

median() { sort -n | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
value() { sed -n "s/^$1=//p"; }

source "$root/scripts/lib/xvfb.sh"
source "$root/scripts/lib/bus.sh"
others=$(mktemp -d)
trap 'stop_xvfb; stop_bus; rm -rf "$others"' EXIT
start_xvfb
# The window opens a simulated bus, never a serial port of this machine.
start_bus "$build/src/cli/ledcfg-cli"
export QT_QPA_PLATFORM=xcb

# The serial terminals an installer might pick instead, set up on the same bus:
# cutecom from a session of its own (it opens the device only when asked),
# gtkterm with the bus as its port. Each gets a home of its own, so that
# nothing of this machine's user is read or written.
mkdir -p "$others/config/CuteCom"
cat >"$others/config/CuteCom/CuteCom5.conf" <<CONF
[sessions]
1\\name=Default
1\\Device=$BUS
1\\BaudRate=9600
1\\DataBits=8
1\\Parity=0
1\\StopBits=1
1\\FlowControl=0
size=1
CONF

# Every program starts the same way: through the probe, in a mount namespace
# in which no serial device of this machine can be opened.
probe() { "$root/scripts/without-serial-ports.sh" "$build/bench/startup_probe" "$@" 2>/dev/null; }
declare -A command=(
  [ledcfg]="$build/src/app/ledcfg --port $BUS"
  [bare]="$build/bench/bare_window"
  [label]="$build/bench/bare_window --label"
  [cutecom]="env HOME=$others XDG_CONFIG_HOME=$others/config cutecom"
  [gtkterm]="env HOME=$others gtkterm --port $BUS --speed 9600"
)
programs=(ledcfg bare label cutecom gtkterm)
declare -A start cpu paint rss
for program in "${programs[@]}"; do
  : >"$others/$program"
done
# Interleaved, so that a busy spell of the machine falls on all alike.
for ((i = 0; i < runs; i++)); do
  for program in "${programs[@]}"; do
    # shellcheck disable=SC2086 # the commands are words
    probe ${command[$program]} >>"$others/$program"
  done
done
for program in "${programs[@]}"; do
  start[$program]=$(value startup_ms <"$others/$program" | median)
  cpu[$program]=$(value startup_cpu_ms <"$others/$program" | median)
  paint[$program]=$(value paint_ms <"$others/$program" | median)
  rss[$program]=$(value peak_rss_kb <"$others/$program" | median)
done
# shellcheck disable=SC2086
idle_ledcfg=$(probe --idle 10 ${command[ledcfg]})
idle_bare=$(probe --idle 10 "$build/bench/bare_window")
# shellcheck disable=SC2086
idle_gtkterm=$(probe --idle 10 ${command[gtkterm]})
# A lost port followed back, 20 losses each, by the monitor and by the window
# (whose box for each loss is clicked away), with the wake-ups while waiting.
follow() { "$root/scripts/without-serial-ports.sh" python3 "$root/bench/follow_back.py" 20 10 "$@" 2>/dev/null; }
declare -A followed=(
  [monitor]=$(follow monitor "$build/src/cli/ledcfg-cli")
  [window]=$(follow window "$build/src/app/ledcfg")
)
stop_xvfb
# The same wait in a quiet folder and in one where another program makes and
# removes a file 25 times a second, as in /tmp on a busy machine.
busy() { "$root/scripts/without-serial-ports.sh" python3 "$root/bench/busy_folder.py" "$build/src/cli/ledcfg-cli" 20 "$1"; }
quiet_folder=$(busy 0)
busy_folder=$(busy 25)
# 1000 frames with --gap 0 on a local line and through ser2net as installed.
ser2net_program=$(command -v ser2net || echo /usr/sbin/ser2net)
# A device server that floods while it is set up, beside a silent one.
flooding=$(python3 "$root/bench/flooding_server.py" "$build/src/cli/ledcfg-cli" "$build/src/app/ledcfg")
through_ser2net=$("$root/scripts/without-serial-ports.sh" python3 "$root/bench/through_ser2net.py" "$build/src/cli/ledcfg-cli" "$ser2net_program" 1000 3)

# Large inputs: the peak resident memory of the command line on each, which
# should not grow with the input. The largest batch file send takes (4 MiB)
# is checked (its port does not exist, so nothing is sent after the check),
# 100 MB of captured frames are decoded, and 15 MB of one unbroken burst go
# through the monitor on a pseudo-terminal.
cli=$build/src/cli/ledcfg-cli
peak() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1; }
line='initial-content --address 7 --text "请3号到1号窗口 # 欢迎光临"'
{ yes "$line" || true; } | head -c 4000000 | sed '$d' >"$others/big.txt"
batch_kb=$(peak "$cli" send --port "$others/no-such-port" --file "$others/big.txt")
frame=$("$cli" frame initial-content --address 7 --text "请3号到1号窗口")
{ yes "$frame" || true; } | head -c 100000000 | sed '$d' >"$others/frames.hex"
decode_kb=$(peak "$cli" decode <"$others/frames.hex")
# decode's speed on the same 100 MB, beside xxd reading it: the median of
# five runs each, output to a file as a script's would go.
seconds() { { /usr/bin/time -f %e "$@" <"$others/frames.hex" >"$others/out" 2>"$others/time" || true; } && tail -1 "$others/time"; }
decode_s=$(for _ in 1 2 3 4 5; do seconds "$cli" decode; done | median)
xxd_s=$(for _ in 1 2 3 4 5; do seconds xxd; done | median)
# And as a sheet, every row read back to prove it gives the frame again.
csv_s=$(for _ in 1 2 3 4 5; do seconds "$cli" decode --csv; done | median)
rm -f "$others/out" "$others/time"
small_kb=$(peak "$cli" decode "$(head -1 "$others/frames.hex")")
burst_kb=$(python3 "$root/bench/burst_monitor.py" "$cli" 15000000)
rm -f "$others/big.txt" "$others/frames.hex"

clicks=$("$build/bench/click_to_line" 1000 2>/dev/null)
switch=$("$root/scripts/without-serial-ports.sh" "$build/bench/answer_during_switch" 5 2>/dev/null)
hall=$("$root/scripts/without-serial-ports.sh" "$build/bench/answer_during_hall" 2>/dev/null)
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
  echo "| first picture, against a bare window with one CJK label | ${paint[ledcfg]} ms | ${paint[label]} ms | $(ratio "${paint[ledcfg]}" "${paint[label]}") |"
  echo "| idle CPU over 10 s | $(value idle_cpu_ms <<<"$idle_ledcfg") ms | $(value idle_cpu_ms <<<"$idle_bare") ms (bare) | |"
  echo "| idle wake-ups over 10 s | $(value idle_wakeups <<<"$idle_ledcfg") | $(value idle_wakeups <<<"$idle_bare") (bare) | |"
  echo "| click on Command5 to last byte at the far end, median | ${median_us} µs | ${line_us} µs (7 bytes at 9600 bit/s) | $(ratio "$median_us" "$line_us") |"
  echo "| the same, 99th percentile | ${p99_us} µs | ${line_us} µs | $(ratio "$p99_us" "$line_us") |"
  echo
  echo "The first picture is the time until the window shows anything but the black"
  echo "of Xvfb's root: a toolkit lays out and draws its text there, so this row"
  echo "counts the fonts' work wherever a program does it."
  echo
  echo "## A lost port followed back"
  echo
  echo "20 losses each: the port is a link to a pseudo-terminal, lost by removing the link"
  echo "and closing the terminal, back when the link is made anew to a new one, as a USB"
  echo "adapter's by-id link is. Back is from the new link to the program having set the"
  echo "new terminal to 9600 bit/s; wake-ups are context switches of all its threads while"
  echo "it waits, 10 s after each of the first three losses."
  echo
  echo "| program | back, median | back, worst | wake-ups a minute while waiting |"
  echo "| --- | --- | --- | --- |"
  for kind in monitor window; do
    echo "| $kind | $(value back_median_ms <<<"${followed[$kind]}") ms | $(value back_worst_ms <<<"${followed[$kind]}") ms | $(value wakeups_per_minute <<<"${followed[$kind]}") |"
  done
  echo
  echo "The monitor waiting 20 s for its link, in a quiet folder and in one where"
  echo "another program makes and removes a file 25 times a second (3,000 events a"
  echo "minute). Each wake-up there is the kernel's event alone: other names cost no"
  echo "look at the system's ports."
  echo
  echo "| folder | wake-ups a minute | CPU a minute |"
  echo "| --- | --- | --- |"
  echo "| quiet | $(value wakeups_per_minute <<<"$quiet_folder") | $(value cpu_ms_per_minute <<<"$quiet_folder") ms |"
  echo "| busy | $(value wakeups_per_minute <<<"$busy_folder") | $(value cpu_ms_per_minute <<<"$busy_folder") ms |"
  echo
  echo "## Through a device server"
  echo
  echo "1000 channel commands with \`--gap 0\`, to a pseudo-terminal and through Debian's"
  echo "ser2net (its default RFC 2217 accepter, Nagle's algorithm on) in front of one,"
  echo "medians of three runs."
  echo
  echo "| local line | through ser2net | ratio |"
  echo "| --- | --- | --- |"
  echo "| $(value local_s <<<"$through_ser2net") s | $(value ser2net_s <<<"$through_ser2net") s | $(value ratio <<<"$through_ser2net") |"
  echo
  echo "A server that sends as fast as it can while it is set up, and never agrees to"
  echo "the COM-PORT-OPTION, against one that says nothing: peak resident memory of"
  echo "\`send\` over the whole 3 s opening, and of the window over its first 5 s."
  echo
  echo "| program | silent server | flooding server | more |"
  echo "| --- | --- | --- | --- |"
  echo "| \`send\` | $(value silent_kib <<<"$flooding") KiB | $(value flooding_kib <<<"$flooding") KiB | $(value more_kib <<<"$flooding") KiB |"
  echo "| the window | $(value window_silent_kib <<<"$flooding") KiB | $(value window_flooding_kib <<<"$flooding") KiB | $(value window_more_kib <<<"$flooding") KiB |"
  echo
  echo "## Large inputs to ledcfg-cli"
  echo
  echo "| input | peak resident memory |"
  echo "| --- | --- |"
  echo "| one frame to decode, for comparison | ${small_kb} KiB |"
  echo "| a batch file of 4 MB (the largest send takes), checked line by line | ${batch_kb} KiB |"
  echo "| 100 MB of hex frames to decode from standard input | ${decode_kb} KiB |"
  echo "| a 15 MB burst of bytes that make no frame, to the monitor | ${burst_kb} KiB |"
  echo
  echo "| speed | ledcfg-cli | xxd on the same file | ratio |"
  echo "| --- | --- | --- | --- |"
  echo "| 100 MB of hex frames decoded into a file, median of 5 | ${decode_s} s | ${xxd_s} s | $(ratio "$decode_s" "$xxd_s") |"
  echo
  echo "| speed | decode --csv | decode on the same file | ratio |"
  echo "| --- | --- | --- | --- |"
  echo "| 100 MB of hex frames written as a sheet, median of 5 | ${csv_s} s | ${decode_s} s | $(ratio "$csv_s" "$decode_s") |"
  echo
  echo "## Beside the serial terminals an installer might use instead"
  echo
  echo "The same probe, the same runs, the same simulated bus (cutecom from a session"
  echo "set to it, which opens it only when asked; gtkterm with it as its port)."
  echo
  echo "| program | start-up to window shown | CPU time by then, all threads | first picture | peak resident memory |"
  echo "| --- | --- | --- | --- | --- |"
  for program in ledcfg label cutecom gtkterm; do
    name=$program
    [ "$program" = label ] && name="bare window with one CJK label"
    echo "| $name | ${start[$program]} ms | ${cpu[$program]} ms | ${paint[$program]} ms | ${rss[$program]} KiB |"
  done
  echo
  echo "Settled, after 10 s idle: what each holds then, not its peak at the start."
  echo
  echo "| program | what it keeps open | resident memory after 10 s idle |"
  echo "| --- | --- | --- |"
  echo "| ledcfg | its window and its port, the simulated bus, open | $(value steady_rss_kb <<<"$idle_ledcfg") KiB |"
  echo "| gtkterm | its window and the simulated bus as its port | $(value steady_rss_kb <<<"$idle_gtkterm") KiB |"
  echo "| ratio | | $(ratio "$(value steady_rss_kb <<<"$idle_ledcfg")" "$(value steady_rss_kb <<<"$idle_gtkterm")") |"
  echo
  echo "cutecom $(dpkg-query -W -f='${Version}' cutecom) and gtkterm $(dpkg-query -W -f='${Version}' gtkterm), as Debian packages them."
  echo
  echo "Click to line is 1,000 clicks through the real window (offscreen platform) onto a"
  echo "pseudo-terminal, which has no line speed: it is the tool's own share of the time."
  echo
  echo "Another port chosen while a 1,500-character text is on the line (1.6 s of it,"
  echo "the far end draining at the line's pace), 5 tries: how long the choice takes to"
  echo "return, and how late a 10 ms timer of the window fires until the new port is"
  echo "open (1,568 ms and 0 ms when the choice waited for the frame)."
  echo
  echo "| the choice returns, worst | the window's timer late, worst |"
  echo "| --- | --- |"
  echo "| $(value worst_return_ms <<<"$switch") ms | $(value worst_late_ms <<<"$switch") ms |"
  echo
  echo "A hall of twenty 300-character texts sent from the hall window (about 7 s on"
  echo "the line, the far end draining at the line's pace): how late a 10 ms timer of"
  echo "the window fires from the click on 开始发送 until the hall is over."
  echo
  echo "| the hall on the line | the window's timer late, worst |"
  echo "| --- | --- |"
  echo "| $(value hall_ms <<<"$hall") ms | $(value worst_late_ms <<<"$hall") ms |"
  echo
  echo "## Frame builders (Google Benchmark)"
  echo
  echo '```'
  echo "$protocol"
  echo '```'
} >"$out"
echo "$out"
