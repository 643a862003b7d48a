#!/usr/bin/env bash
# The zip's programs under Wine and Xvfb, on a pseudo-terminal as COM1:
# start-up opens COM1 (lamp red), the buttons put their frames on the line
# byte for byte, COM2 (absent) gives the box and a black lamp, and
# ledcfg-cli.exe sends to COM1 one command and a file.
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
display=:$((400 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
isolated="$(dirname "$0")/wine-isolated.sh"
trap 'kill $app 2>/dev/null || true; "$isolated" wineserver -k 2>/dev/null || true; kill $far $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display WINEPATH=
for _ in $(seq 50); do [ -s "$work/pts" ] && break; sleep 0.1; done
pts=$(cat "$work/pts")
touch "$work/line"

export LEDCFG_WINE_COM1=$pts
in_namespace() { "$isolated" wine "$@"; }
# The prefix and its server come up where COM1 is the pseudo-terminal.
"$isolated" wineserver -k 2>/dev/null || true
"$isolated" wineboot -i >/dev/null 2>&1
sent() { xxd -p "$work/line" | tr -d '\n' | tr a-f A-F; }
expect_line() {  # waits until the line has carried exactly these bytes
  for _ in $(seq 100); do [ "$(sent)" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the line carried $(sent), not $1"
}

in_namespace "$folder/ledcfg.exe" &
app=$!
window=$(xdotool search --sync --name 'T41\.20' | head -1)
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"
pixel() {  # the colour at window pixel x y, as r,g,b
  import -window root -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- |
    sed -n 's/^0,0: (\([0-9,]*\)).*/\1/p'
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.7; }

[ "$(pixel 117 16)" = "255,0,0" ] || fail "the lamp is not red after start-up: $(pixel 117 16)"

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
sleep 1.5
xdotool search --sync --name '错误提示' >/dev/null
xdotool key Return
sleep 0.5

# COM2: picked with the arrow key on the closed list; it is not there.
click 70 18
xdotool key Down
sleep 1.5
xdotool search --sync --name '错误提示' >/dev/null || fail "no box for COM2"
import -window root "$shot"
xdotool key Return
sleep 0.5
[ "$(pixel 117 16)" = "0,0,0" ] || fail "the lamp is not black after COM2: $(pixel 117 16)"
kill $app 2>/dev/null || true
app=

# The command line: one command, then a file.
: >"$work/line"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 channel --address 1 >/dev/null
expect_line "81C04332331A58" "ledcfg-cli.exe send"
printf 'channel --address 2 --channel 9\r\ndisplay --address 3 --text "No.#3"\r\n' >"$work/hall.txt"
in_namespace "$folder/ledcfg-cli.exe" send --port COM1 --file "$work/hall.txt" >/dev/null
expect_line "81C04332331A5882C04330391A5083C0444E6F2E23331A" "ledcfg-cli.exe send --file"
echo "windows e2e: the window and ledcfg-cli.exe on COM1 as expected; $shot"
