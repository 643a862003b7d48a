#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Recordings through the spreadsheets installers use: decode --csv and
# --xlsx of frames whose texts a spreadsheet would take for something else
# (007, 1E5, 3/4, =1+1, 16 digits, TRUE, 50%, an empty text, one beginning
# with '), opened and saved back unedited by LibreOffice (headless) and by
# Gnumeric (ssconvert), then sent again to the simulated bus: it hears
# exactly the frames that the recording was made of.
#   bash scripts/spreadsheet_check.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
cli="$build/src/cli/ledcfg-cli"
source "$root/scripts/lib/packages.sh"
install_missing gnumeric libreoffice-calc-nogui
work=$(mktemp -d)
simulator=
stop_simulator() {  # only while it is still this script's child
  if [ -n "$simulator" ] && [ "$(ps -o ppid= -p "$simulator" 2>/dev/null | tr -d ' ')" = "$BASHPID" ]; then
    kill "$simulator"
  fi
  wait "$simulator" 2>/dev/null || true
  simulator=
}
trap 'stop_simulator; rm -rf "$work"' EXIT
fail() { echo "spreadsheets: $*" >&2; exit 1; }

# The texts, each a display frame to an address of its own.
texts=("007" "0012" "1E5" "3/4" "=1+1" "1234567890123456" "-5" "@x" "TRUE" "50%" "" "'x" "01行政服务中心")
frames=()
for i in "${!texts[@]}"; do
  frames+=("$("$cli" frame display --address $((i + 1)) --text "${texts[$i]}" | tr -d ' ')")
done
"$cli" decode --csv "${frames[@]}" >"$work/recording.csv"
"$cli" decode --xlsx "$work/recording.xlsx" "${frames[@]}"
# Gnumeric reads a CSV cell's leading ' as its own mark of a text and drops
# it, as when one is typed: an empty text (') and one that begins with '
# ('') do not come through its CSV; everything else does.
mkdir -p "$work/plain"
"$cli" decode --csv "${frames[@]:0:10}" "${frames[12]}" >"$work/plain/recording.csv"

# What the simulated bus hears of a file sent to it: one line a frame.
heard() {
  "$cli" simulate --link "$work/bus" >"$work/heard" 2>&1 &
  simulator=$!
  for _ in $(seq 100); do [ -e "$work/bus" ] && break; sleep 0.1; done
  "$cli" send --port "$work/bus" --file "$1" >/dev/null 2>"$work/send.err" ||
    fail "$(basename "$1"): $(cat "$work/send.err")"
  stop_simulator
  grep -v '^/dev/' "$work/heard"
}
expected=$(heard "$work/recording.csv")
[ "$(wc -l <<<"$expected")" -eq "${#texts[@]}" ] || fail "the recording itself: $expected"
[ "$(heard "$work/recording.xlsx")" = "$expected" ] || fail "the workbook is not the recording"
plain=$(heard "$work/plain/recording.csv")

# Saved back unedited: LibreOffice with a profile of its own, Gnumeric as
# it converts. A CSV is read as UTF-8 with commas, as a user opens it.
export HOME="$work/home"
mkdir -p "$HOME" "$work/libreoffice" "$work/gnumeric"
for form in csv xlsx; do
  filter=$form
  [ $form = csv ] && filter='csv:Text - txt - csv (StarCalc):44,34,76,1'
  soffice --headless --infilter='CSV:44,34,76,1' --convert-to "$filter" \
    --outdir "$work/libreoffice" "$work/recording.$form" >/dev/null 2>&1 ||
    fail "LibreOffice did not save recording.$form"
  [ "$(heard "$work/libreoffice/recording.$form")" = "$expected" ] ||
    fail "recording.$form saved by LibreOffice sends other frames"
  source_folder=$work
  [ $form = csv ] && source_folder=$work/plain
  ssconvert "$source_folder/recording.$form" "$work/gnumeric/recording.$form" >/dev/null 2>&1 ||
    fail "Gnumeric did not save recording.$form"
  want=$expected
  [ $form = csv ] && want=$plain
  [ "$(heard "$work/gnumeric/recording.$form")" = "$want" ] ||
    fail "recording.$form saved by Gnumeric sends other frames"
done
echo "spreadsheets: recordings saved back by LibreOffice and Gnumeric, as CSV and .xlsx, send their frames (Gnumeric's CSV: but an empty text and one beginning with ')"
