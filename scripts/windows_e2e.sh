#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip's programs under Wine and Xvfb, on a pseudo-terminal as COM1:
# start-up opens COM1 (lamp red), the buttons put their frames on the line
# byte for byte, COM2 (absent) gives the box and a black lamp, ledcfg-cli.exe
# sends to COM1 one command and a file, then through ser2net over raw TCP and
# RFC 2217, check reads the silent line,
# monitor listens on COM1 until Ctrl-C
# and then sums up, simulate says why it cannot run, and ports lists the
# ports. Then the window at the display scalings of most laptops, 125 % and
# 150 %, each in a picture beside the first.
#   bash scripts/windows_e2e.sh FOLDER OUT.png     (WINEPREFIX as set)
#
# Wine links COM1 to /dev/ttyS0 at every start, and on build machines that is
# the system console. So every Wine program runs through wine-isolated.sh,
# with the pseudo-terminal over /dev/ttyS0 and an empty file over every other
# /dev/ttyS*: no real serial port is ever opened. The prefix must be one of
# its own, so that its wineserver starts there too.
set -euo pipefail
folder=$1
shot=$2
work=$(mktemp -d)
fail() { echo "windows e2e: $*" >&2; exit 1; }
source "$(dirname "$0")/lib/xvfb.sh"

# The far end: records every byte the programs send.
python3 -u -c '
import os, pty, tty, sys, time
m, s = pty.openpty(); tty.setraw(s)
print(os.ttyname(s), flush=True)
with open(sys.argv[1], "ab", buffering=0) as out:
    while True:
        try:
            out.write(os.read(m, 65536))
        except OSError:
            time.sleep(0.05)
' "$work/line" >"$work/pts" &
far=$!
app=
server=
module=
isolated="$(dirname "$0")/wine-isolated.sh"
trap 'stop_server 2>/dev/null || true; kill $app $module 2>/dev/null || true; "$isolated" wineserver -k 2>/dev/null || true; kill $far 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
export WINEPATH=
for _ in $(seq 100); do [ -s "$work/pts" ] && break; sleep 0.1; done
pts=$(cat "$work/pts")
touch "$work/line"

export LEDCFG_WINE_COM1=$pts
in_namespace() { "$isolated" wine "$@"; }
# The running Windows program of the folder by that name: Wine starts it in
# a process of its own (not a child of the one started), named by its
# Windows path, which the folder makes this run's own.
program_of() {
  local path
  path=$(printf 'Z:%s/%s' "$folder" "$1" | tr / '\\')
  # Every character a pattern reads as more than itself is escaped: the
  # version in the folder's name has a +.
  pgrep -n -f "^$(printf '%s' "$path" | sed 's/[][\\.^$*+?(){}|]/\\&/g')( |\$)"
}
"$isolated" wineserver -k 2>/dev/null || true
# The prefix and its server come up where COM1 is the pseudo-terminal.
"$isolated" wineboot -i >/dev/null 2>&1
sent() { xxd -p "$work/line" | tr -d '\n' | tr a-f A-F; }
expect_line() {  # waits until the line has carried exactly these bytes
  for _ in $(seq 200); do [ "$(sent)" = "$1" ] && return 0; sleep 0.05; done
  fail "$2: the line carried $(sent), not $1"
}
# A program has COM1 open once the pseudo-terminal is at 9600 bit/s.
opened_at_9600() { [ "$(stty -F "$pts" speed 2>/dev/null)" = 9600 ]; }
wait_until() {  # waits for a condition, given as a command, up to 20 s
  for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
  return 1
}
no_box() { ! xdotool search --name '错误提示' >/dev/null 2>&1; }
# The display's scaling: 96 dots an inch is 100 %.
scale_to() {
  in_namespace reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$isolated" wineserver -w
}
scale_to 96

start_window() {
  "$isolated" wine "$folder/ledcfg.exe" &
  app=$!
  window=$(wait_for_window 'T41\.20')
  [ -n "$window" ] || fail "the window did not come up"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Drawn, and COM1 open, once the lamp is red; the designed form starts
  # below the menu bar, whose height is the style's.
  top=0
  wait_until form_found 117 16 || fail "the lamp is not red after start-up: $(pixel 117 16)"
}
end_window() {
  kill "$(program_of ledcfg.exe)" 2>/dev/null || true
  wait $app 2>/dev/null || true
  app=
  "$isolated" wineserver -w
}
pixel() {  # the colour at pixel x y of the designed form, as r,g,b
  import -window root -crop "1x1+$((X + $1))+$((Y + top + $2))" -depth 8 txt:- |
    sed -n 's/^0,0: (\([0-9,]*\)).*/\1/p'
}
# Finds the form's top by its red lamp, whose centre the design puts at x y:
# the middle of the red in that column of the window.
form_found() {
  local red
  red=$(import -window root -crop "1x$((4 * $2 + 120))+$((X + $1))+$Y" -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): (255,0,0).*/\1/p')
  [ -n "$red" ] || return 1
  top=$((($(head -n1 <<<"$red") + $(tail -n1 <<<"$red")) / 2 - $2))
}
lamp_is() { [ "$(pixel 117 16)" = "$1" ]; }
click() { xdotool mousemove $((X + $1)) $((Y + top + $2)) click 1; }

start_window

# The buttons, at the centres of their places in the design (twips / 15),
# and the frame each puts on the line with the start-up values.
expected=""
while read -r what x y frame; do
  click "$x" "$y"
  expected+=$frame
  expect_line "$expected" "$what"
done <<'BUTTONS'
channel           520  92 BFC34332331A58
basic-settings    108 252 BFC3410001000100020001431A1B
window-name       308 156 BFC35730310D000D000D050F0E0B070F0E0C0E0F010D060D000D000C041A47
initial-content   308 252 BFC3530B0B0B060D030A0D0B090E020C010D091A
extended-settings 488 252 BFC3401041311042331043351044301A
master-read       528  62 BFC35232331A
BUTTONS
# No answer comes back under Wine: the reply check's box, dismissed.
xdotool search --sync --name '错误提示' >/dev/null
xdotool key Return
wait_until no_box || fail "the reply check's box stays"

# COM2: picked with the arrow key on the closed list; it is not there.
click 70 18
xdotool key Down
timeout 20 xdotool search --sync --name '错误提示' >/dev/null || fail "no box for COM2"
import -window root "$shot"
xdotool key Return
wait_until no_box || fail "the box for COM2 stays"
wait_until lamp_is 0,0,0 || fail "the lamp is not black after COM2: $(pixel 117 16)"
end_window

# The command line: one command, then a file.
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 channel --address 1 >/dev/null
expect_line "81C04332331A58" "ledcfg-cli.exe send"
printf 'channel --address 2 --channel 9\r\ndisplay --address 3 --text "No.#3"\r\n' >"$work/hall.txt"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 --file "$work/hall.txt" >/dev/null
expect_line "81C04332331A5882C04330391A5083C0444E6F2E23331A" "ledcfg-cli.exe send --file"
# The same hall as Excel saves "Unicode text": UTF-16LE with its BOM, TABs.
python3 -c 'import sys; sys.stdout.buffer.write(b"\xff\xfe" + "command\taddress\tchannel\ttext\r\n"
  "channel\t2\t9\t\r\ndisplay\t3\t\tNo.#3\r\n".encode("utf-16-le"))' >"$work/hall.txt"
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 --sheet --file "$work/hall.txt" >/dev/null
expect_line "82C04330391A5083C0444E6F2E23331A" "ledcfg-cli.exe send --sheet"
# A hall kept as a workbook, as openpyxl saves one: numbers, texts, an empty
# text; unpacked by the zlib the program carries.
cp "$(dirname "$0")/../tests/hall/fixtures/hall.xlsx" "$work/hall.xlsx"
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 --file "$work/hall.xlsx" >/dev/null ||
  fail "send --file hall.xlsx failed"
expect_line "81C05730310D000D000D050F0E0B070F0E0C0E0F010D060D000D000C041A4782C0573030371A7A80C04332331A5883C0401041321042331043331044301A84C0441A" \
  "ledcfg-cli.exe send --file hall.xlsx"
# The hall window: ledcfg.exe FILE opens it over the window, and 开始发送
# puts send --file's frames on COM1.
printf 'channel --address 2 --channel 9\r\ndisplay --address 3 --text "No.#3"\r\n' \
  >"$work/hall-window.txt"
: >"$work/line"
stty -F "$pts" 38400
"$isolated" wine "$folder/ledcfg.exe" "$(printf 'Z:%s' "$work/hall-window.txt" | tr / '\\')" &
app=$!
# The hall's window may stand over the lamp: COM1 is open once it is at 9600.
wait_until opened_at_9600 || fail "the window with a hall did not open COM1"
hall=$(wait_for_window '发送大厅')
[ -n "$hall" ] || fail "ledcfg.exe FILE showed no hall window"
eval "$(xdotool getwindowgeometry --shell "$hall")"
# 开始发送: the first of the buttons along the window's foot.
xdotool mousemove $((X + 50)) $((Y + HEIGHT - 23)) click 1
expect_line "82C04330391A5083C0444E6F2E23331A" "the hall window's 开始发送"
end_window
echo "windows e2e: the hall window sent the frames of send --file"

# decode --csv into a file: the bytes a spreadsheet opens right, the BOM and
# CR LF as written, not doubled by the C runtime's text mode.
in_namespace "$folder/ledcfg-cli.exe" decode --csv 83 C0 57 30 33 0B 04 0B 00 0B 0F 0D 0A 1A 49 \
  >"$work/bus.csv" || fail "decode --csv failed"
printf '\xef\xbb\xbf%s\r\nwindow-name,3,,,,,,,,,,,,,03\xe7\xaa\x97\xe5\x8f\xa3,\r\n' \
  command,address,new-address,rows,chars,data,oe,matrix,effect,speed,blink,align,channel,volume,text,yes \
  >"$work/bus.expected"
cmp -s "$work/bus.csv" "$work/bus.expected" || fail "decode --csv wrote: $(xxd "$work/bus.csv" | head -4)"

# The same line behind ser2net on 127.0.0.1, a device server as Wine's
# sockets reach it: raw TCP, then RFC 2217, whose settings the program waits
# to be confirmed, so that it also proves what comes back from the server.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
raw_port=$(free_port)
telnet_port=$(free_port)
cat >"$work/ser2net.yaml" <<YAML
connection: &raw
  accepter: tcp,127.0.0.1,$raw_port
  connector: serialdev,$pts,9600n81,local
connection: &telnet
  accepter: telnet(rfc2217),tcp,127.0.0.1,$telnet_port
  connector: serialdev,$pts,115200e71,local
YAML
ser2net -n -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.out" 2>&1 &
server=$!
stop_server() {  # only while it is still this script's child
  [ -n "$server" ] && [ "$(ps -o ppid= -p "$server" 2>/dev/null | tr -d ' ')" = $$ ] && kill "$server"
  wait "$server" 2>/dev/null || true
  server=
}
listening() { [ -s "$work/ser2net.pid" ] && ss -Hltn "sport = :$telnet_port" | grep -q .; }
wait_until listening || fail "ser2net did not start: $(cat "$work/ser2net.out")"
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port "tcp://127.0.0.1:$raw_port" channel --address 1 >/dev/null ||
  fail "send over tcp:// failed"
expect_line "81C04332331A58" "ledcfg-cli.exe send --port tcp://"
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port "rfc2217://127.0.0.1:$telnet_port" channel --address 2 \
  >"$work/telnet.out" 2>&1 || fail "send over rfc2217:// failed: $(cat "$work/telnet.out")"
expect_line "82C04332331A58" "ledcfg-cli.exe send --port rfc2217://"
stop_server
echo "windows e2e: ledcfg-cli.exe through ser2net over tcp:// and rfc2217:// as expected"

# monitor listens on COM1 until Ctrl-C, which Wine hands the program as the
# console's Ctrl-C event, and then sums up. (Under Wine 8 QSerialPort reads
# nothing from a pseudo-terminal, so the frames it would decode are proven
# by the same code's tests on Linux.)
stty -F "$pts" 38400
"$isolated" wine "$folder/ledcfg-cli.exe" monitor --port COM1 >"$work/monitor.out" 2>"$work/monitor.err" &
monitor=$!
wait_until opened_at_9600 || fail "monitor did not open COM1: $(cat "$work/monitor.err")"
kill -INT "$(program_of ledcfg-cli.exe)"
status=0
wait $monitor || status=$?
[ "$status" -eq 0 ] || fail "monitor ended with $status after Ctrl-C: $(cat "$work/monitor.err")"
tr -d '\r' <"$work/monitor.out" | grep -q '^frames: 0$' || fail "monitor gave no summary: $(cat "$work/monitor.out")"

# check sends its master read on COM1; the far end here answers nothing, and
# check says so (what Wine reads of an answer is proven on Linux, as above).
: >"$work/line"
status=0
in_namespace "$folder/ledcfg-cli.exe" check --port COM1 >"$work/check.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "check ended with $status: $(cat "$work/check.out")"
tr -d '\r' <"$work/check.out" | grep -q '^no-answer: ' || fail "check said: $(cat "$work/check.out")"
expect_line "BFC35239391A" "ledcfg-cli.exe check"

# simulate cannot make a pseudo-terminal on Windows, and says so.
status=0
in_namespace "$folder/ledcfg-cli.exe" simulate >/dev/null 2>"$work/simulate.err" || status=$?
[ "$status" -eq 2 ] || fail "simulate ended with $status"
grep -q 'simulate needs a pseudo-terminal, which Windows does not have' "$work/simulate.err" ||
  fail "simulate said: $(cat "$work/simulate.err")"

# Chinese as a Chinese Windows shows it: in a console (a zh_CN one, whose
# code page is 936) written in the console's own characters, redirected to
# a file as UTF-8. Wine makes a console of the terminal that `script` gives.
in_console() {  # the console's text of one command, as the terminal showed it
  LANG=zh_CN.UTF-8 script -qec "$(printf '%q ' "$isolated" wine "$@")" "$work/console.txt" \
    >/dev/null 2>&1 || true
  tr -d '\r' <"$work/console.txt"
}
field_error=$(printf '\xe5\xbd\x93\xe5\x89\x8d\xe5\xb1\x8f\xe5\x8f\xb7\xe5\xbf\x85\xe9\xa1\xbb')  # 当前屏号必须
in_console "$folder/ledcfg-cli.exe" frame channel --address 300 | grep -q "$field_error" ||
  fail "a field error in a zh_CN console reads: $(in_console "$folder/ledcfg-cli.exe" frame channel --address 300)"
window_name=$(printf '\xe7\xaa\x97\xe5\x8f\xa3')  # 窗口
in_console "$folder/ledcfg-cli.exe" decode 83 C0 57 30 33 0B 04 0B 00 0B 0F 0D 0A 1A 49 |
  grep -q "$window_name" || fail "decode's text in a zh_CN console is not Chinese"
LANG=zh_CN.UTF-8 in_namespace "$folder/ledcfg-cli.exe" frame channel --address 300 2>"$work/error.txt" || true
grep -q "$field_error" "$work/error.txt" || fail "a field error redirected is not UTF-8: $(xxd "$work/error.txt" | head -3)"
# The window's program writes its help to the console it was started from.
in_console "$folder/ledcfg.exe" --help | grep -q -- '--port <PORT>' || fail "ledcfg.exe --help in a console"
echo "windows e2e: Chinese reads right in a zh_CN console and redirected; the window's help in its console"

# The window's master read through ser2net over RFC 2217, which Wine's
# sockets carry as a serial port under Wine cannot: a far end that answers
# as the master module (channel 17), and the master write after it carries
# the channel the window took from the answer.
python3 -u -c '
import os, pty, tty, sys, time
m, s = pty.openpty(); tty.setraw(s)
print(os.ttyname(s), flush=True)
seen = b""
with open(sys.argv[1], "ab", buffering=0) as out:
    while True:
        try:
            got = os.read(m, 65536)
        except OSError:
            time.sleep(0.05)
            continue
        out.write(got)
        seen += got
        if b"\xbf\xc3R" in seen and seen.endswith(b"\x1a"):
            os.write(m, b"\xbf\xc3R17\x1a")
            seen = b""
' "$work/module" >"$work/module.pts" &
module=$!
for _ in $(seq 100); do [ -s "$work/module.pts" ] && break; sleep 0.1; done
module_port=$(free_port)
cat >"$work/module.yaml" <<YAML
connection: &module
  accepter: telnet(rfc2217),tcp,127.0.0.1,$module_port
  connector: serialdev,$(cat "$work/module.pts"),115200e71,local
YAML
touch "$work/module"
ser2net -n -c "$work/module.yaml" -P "$work/module.pid" >"$work/module.out" 2>&1 &
server=$!
module_listening() { [ -s "$work/module.pid" ] && ss -Hltn "sport = :$module_port" | grep -q .; }
wait_until module_listening || fail "ser2net did not start for the module"
module_sent() { xxd -p "$work/module" | tr -d '\n' | tr a-f A-F; }
"$isolated" wine "$folder/ledcfg.exe" --port "rfc2217://127.0.0.1:$module_port" &
app=$!
window=$(wait_for_window 'T41\.20')
[ -n "$window" ] || fail "the window did not come up on the device server"
eval "$(xdotool getwindowgeometry --shell "$window")"
wait_until lamp_is 255,0,0 || fail "the lamp is not red on the device server: $(pixel 117 16)"
click 528 62
read_sent() { [ "$(module_sent)" = BFC35232331A ]; }
wait_until read_sent || fail "the master read through the server: $(module_sent)"
# The answer is checked 500 ms after the write; the write waits no longer.
sleep 1
click 448 92
write_sent() { [ "$(module_sent)" = BFC35232331ABFC34531371A59 ]; }
wait_until write_sent || fail "the master write after the answer carried $(module_sent)"
no_box || fail "a box came up over the master read through the server"
end_window
stop_server
kill $module 2>/dev/null || true
echo "windows e2e: the window's master read through ser2net over rfc2217:// as expected"

# ports lists the ports Windows has, COM1 among them.
in_namespace "$folder/ledcfg-cli.exe" ports >"$work/ports.out" 2>&1 || fail "ports: $(cat "$work/ports.out")"
grep -q '^COM1' "$work/ports.out" || fail "ports did not list COM1: $(cat "$work/ports.out")"
echo "windows e2e: ports under Wine:"
sed 's/^/  /' "$work/ports.out"

# The window at 125 % and 150 %, as Windows laptops mostly run.
for dpi in 120 144; do
  scale_to $dpi
  start_window_scaled=${shot%.png}-$((dpi * 100 / 96)).png
  "$isolated" wine "$folder/ledcfg.exe" &
  app=$!
  # Qt may make the window anew once it sees the scaling: the one that stays.
  placed() { window=$(wait_for_window 'T41\.20') && geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null); }
  wait_until placed || fail "the window did not come up at $dpi dpi"
  eval "$geometry"
  # Drawn, and COM1 open, once the lamp is red where the scaling puts it.
  top=0
  wait_until form_found $((117 * dpi / 96)) $((16 * dpi / 96)) || fail "the lamp is not red at $dpi dpi"
  import -window root "$start_window_scaled"
  echo "windows e2e: $start_window_scaled"
  end_window
done
scale_to 96
echo "windows e2e: the window and ledcfg-cli.exe on COM1 as expected; $shot"
