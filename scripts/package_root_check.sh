#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages on a fresh Debian 12 root, as a user installs them
# with --no-install-recommends: ledcfg-cli alone first, then the window, which
# must bring a Chinese font that draws its texts; both programs run (the
# window under Xvfb, on a simulated bus), and once both are removed nothing of
# them is left. Needs
# root, and the packages built (scripts/package_check.sh builds them).
#   bash scripts/package_root_check.sh [build-dir] [work-folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
work=$(realpath -m "${2:-$root/build-package-root}")
source "$root/scripts/lib/packages.sh"
source "$root/scripts/lib/debian_root.sh"

cli=("$build"/ledcfg-cli_*.deb)
window=("$build"/ledcfg_*.deb)
[ -f "${cli[0]}" ] && [ -f "${window[0]}" ] || { echo "no packages in $build" >&2; exit 1; }

start=$(date +%s)
make_debian_root bookworm "$work"
mkdir -p "$work/root/packages"
cp "${cli[0]}" "${window[0]}" "$work/root/packages/"

in_debian_root "$work" '
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update >/dev/null
cd /packages
# The command line alone pulls in no window libraries.
apt-get install -y --no-install-recommends ./ledcfg-cli_*.deb >/dev/null
if dpkg -l | grep -qE "^ii +libqt6gui6"; then echo "ledcfg-cli brought the window libraries" >&2; exit 1; fi
test "$(ledcfg-cli frame channel --address 1 --channel 23)" = "81 C0 43 32 33 1A 58"
apt-get install -y --no-install-recommends ./ledcfg_*.deb xvfb x11-utils imagemagick >/dev/null
# A Chinese font came with the window.
fc-list :lang=zh family | grep -q . || { echo "no Chinese font came with ledcfg" >&2; exit 1; }
ledcfg --version >/dev/null
ledcfg-cli simulate --link /tmp/bus >/tmp/bus.out 2>&1 &
bus=$!
Xvfb :71 -nolisten tcp -noreset >/dev/null 2>&1 &
x=$!
for _ in $(seq 100); do [ -e /tmp/bus ] && [ -e /tmp/.X11-unix/X71 ] && break; sleep 0.1; done
DISPLAY=:71 QT_QPA_PLATFORM=xcb ledcfg --port /tmp/bus >/tmp/window.out 2>&1 &
window=$!
shown=
for _ in $(seq 300); do
  if DISPLAY=:71 xwininfo -name "无线主控|控制卡|音箱|设置T41.20" 2>/dev/null | grep -q IsViewable; then
    shown=yes
    break
  fi
  sleep 0.1
done
# The texts are drawn in Chinese glyphs, not boxes. Where no font has them
# every character is the same box, so two captions of four characters each
# ("移动效果" and "闪烁次数", one above the other) would look the same.
glyphs=
if [ -n "$shown" ]; then
  id=$(DISPLAY=:71 xwininfo -name "无线主控|控制卡|音箱|设置T41.20" | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
  for _ in $(seq 100); do
    DISPLAY=:71 import -window "$id" /tmp/window.png
    convert /tmp/window.png -crop 56x14+416+136 +repage /tmp/effect.png
    convert /tmp/window.png -crop 56x14+416+184 +repage /tmp/blinks.png
    differ=$(compare -metric AE /tmp/effect.png /tmp/blinks.png null: 2>&1 || true)
    ink=$(convert /tmp/effect.png -colorspace gray -threshold 50% -format "%[fx:1-mean > 0.1]" info:)
    if [ "${differ%% *}" != 0 ] && [ "$ink" = 1 ]; then glyphs=yes; break; fi
    sleep 0.1
  done
fi
kill "$window"; wait "$window" || { echo "the window did not end cleanly" >&2; exit 1; }
kill "$bus" "$x"; wait "$bus" "$x" 2>/dev/null || true
[ -n "$shown" ] || { echo "the window did not come up: $(cat /tmp/window.out)" >&2; exit 1; }
[ -n "$glyphs" ] || { echo "the window drew its Chinese texts as boxes" >&2; exit 1; }
apt-get remove -y ledcfg ledcfg-cli >/dev/null
for left in /usr/bin/ledcfg /usr/bin/ledcfg-cli /usr/share/doc/ledcfg /usr/share/doc/ledcfg-cli \
    /usr/share/man/man1/ledcfg.1.gz /usr/share/man/man1/ledcfg-cli.1.gz \
    /usr/share/metainfo/invalid.ledcfg.ledcfg.metainfo.xml /usr/share/applications/ledcfg.desktop; do
  [ ! -e "$left" ] || { echo "left behind: $left" >&2; exit 1; }
done
'
echo "package root: installed on a fresh Debian 12, ran and removed in $(( $(date +%s) - start )) s"
