#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine: a silent install puts the programs under Program
# Files with a Start-menu entry and an Add/Remove Programs entry, the
# installed ledcfg-cli.exe runs, and a silent uninstall takes all of it away.
#   bash scripts/windows_installer_check.sh SETUP.exe   (WINEPREFIX as set)
set -euo pipefail
setup=$1
isolated="$(dirname "$0")/wine-isolated.sh"
wine() { WINEPATH= "$isolated" wine "$@"; }
wineserver() { "$isolated" wineserver "$@"; }
drive="$WINEPREFIX/drive_c"
installed="$drive/Program Files/ledcfg"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/ledcfg"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ledcfg'
fail() { echo "installer: $*" >&2; exit 1; }

# Even a silent installer makes windows: a display of its own.
source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT

wine "$setup" /S
wineserver -w
for file in ledcfg.exe ledcfg-cli.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
            translations/qtbase_zh_CN.qm; do
  [ -f "$installed/$file" ] || fail "no $file under Program Files"
done
[ -f "$menu/LED Screen Configuration.lnk" ] || fail "no Start-menu entry"
wine reg query "$key" /v UninstallString /reg:64 >/dev/null 2>&1 || fail "not under Add/Remove Programs"
wine "$installed/ledcfg-cli.exe" frame channel --address 1 --channel 23 2>&1 |
  grep -q '81 C0 43 32 33 1A 58' || fail "the installed ledcfg-cli.exe did not run"

wine "$installed/uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself, which may finish a moment later:
# until its folder has gone.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "left $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "left the Start-menu entry"
if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "left the Add/Remove Programs entry"; fi
echo "installer: installed, ran and removed"
