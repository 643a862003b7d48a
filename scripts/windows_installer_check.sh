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

# Even a silent installer makes windows: a display of its own. Wine would
# copy the Start-menu entries into this machine's own menu: not here, and
# the folder it would write them to is one of this check's own, which must
# stay empty.
source "$(dirname "$0")/lib/xvfb.sh"
start_xvfb
outside=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$outside"' EXIT
export XDG_DATA_HOME=$outside/share XDG_CONFIG_HOME=$outside/config
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
on_path() { wine reg query "$environment" /v Path /reg:64 2>/dev/null | tr -d '\r' | grep -qi 'Program Files\\ledcfg'; }

# An older Windows than the Qt libraries run on is refused, naming it, and
# nothing is installed. Wine says it is Windows 7 until told otherwise.
wine winecfg -v win7 >/dev/null 2>&1
wineserver -w
status=0
wine "$setup" /S || status=$?
wineserver -w
[ "$status" -ne 0 ] || fail "the setup took Windows 7"
[ ! -e "$installed" ] || fail "the setup refused Windows 7, but installed"
wine winecfg -v win10 >/dev/null 2>&1
wineserver -w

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
on_path || fail "a silent install did not put ledcfg-cli on PATH"
for file in LICENSE.txt GPL-3.0.txt LGPL-3.0.txt THIRD-PARTY-NOTICES.txt notices/FreeType.txt; do
  [ -f "$installed/$file" ] || fail "no $file under Program Files"
done

wine "$installed/uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself, which may finish a moment later:
# until its folder has gone.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "left $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "left the Start-menu entry"
if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "left the Add/Remove Programs entry"; fi
if on_path; then fail "left ledcfg-cli on PATH"; fi
[ -z "$(find "$outside" -type f)" ] || fail "Wine wrote outside its prefix: $(find "$outside" -type f | head -3)"
echo "installer: installed, ran and removed"
