#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer under Wine, as a Windows user keeping the program for years
# meets it: an older Windows refused; an older version installed somewhere
# of the user's choosing, then found and upgraded in place by this one with
# nothing of it left; the older one refused over this one; the same version
# repairing; an install elsewhere taking the one before it away; an uninstall while the window runs refused with everything
# left as it was; a silent uninstall taking all of it away; the setup's
# texts in Chinese under a Chinese locale and in English otherwise.
#   bash scripts/windows_installer_check.sh SETUP.exe OLDER-SETUP.exe
# (WINEPREFIX as set). OLDER-SETUP.exe is a lower version whose folder holds
# a file this one lacks.
set -euo pipefail
setup=$1
older=$2
isolated="$(dirname "$0")/wine-isolated.sh"
wine() { WINEPATH= "$isolated" wine "$@"; }
wineserver() { "$isolated" wineserver "$@"; }
drive="$WINEPREFIX/drive_c"
default="$drive/Program Files/ledcfg"
chosen_windows='C:\LED工具\ledcfg'
installed="$drive/LED工具/ledcfg"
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
path_entries() {
  wine reg query "$environment" /v Path /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_[A-Z_]*SZ *//p' | tr ';' '\n' | grep -ci 'ledcfg' || true
}
registered() { wine reg query "$key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/.*$1 *REG_[A-Z_]* *//p"; }
run_setup() {
  local status=0
  wine "$@" >&2 || status=$?
  wineserver -w
  echo "$status"
}

# An older Windows than the Qt libraries run on is refused, naming it, and
# nothing is installed. Wine says it is Windows 7 until told otherwise.
wine winecfg -v win7 >/dev/null 2>&1
wineserver -w
[ "$(run_setup "$setup" /S)" -ne 0 ] || fail "the setup took Windows 7"
[ ! -e "$default" ] || fail "the setup refused Windows 7, but installed"
wine winecfg -v win10 >/dev/null 2>&1
wineserver -w

# The older version, in a folder of the user's choosing.
[ "$(run_setup "$older" /S "/D=$chosen_windows")" -eq 0 ] || fail "the older setup failed"
[ -f "$installed/old-only.txt" ] || fail "the older setup did not install where it was told"
old_version=$(registered DisplayVersion)

# This version finds it, installs over it and leaves nothing of it.
[ "$(run_setup "$setup" /S)" -eq 0 ] || fail "the upgrade failed"
for file in ledcfg.exe ledcfg-cli.exe uninstall.exe Qt6Core.dll platforms/qwindows.dll \
            translations/qtbase_zh_CN.qm LICENSE.txt GPL-3.0.txt LGPL-3.0.txt \
            THIRD-PARTY-NOTICES.txt notices/FreeType.txt; do
  [ -f "$installed/$file" ] || fail "no $file where the older version was"
done
[ ! -e "$installed/old-only.txt" ] || fail "the upgrade left a file of the older version"
[ ! -e "$default" ] || fail "the upgrade went to Program Files, not where the older version was"
[ "$(registered DisplayVersion)" != "$old_version" ] || fail "Add/Remove Programs still shows $old_version"
[ -n "$(registered EstimatedSize)" ] || fail "Add/Remove Programs shows no size"
[ -f "$menu/LED屏配置.lnk" ] || fail "no Start-menu entry"
[ "$(path_entries)" -eq 1 ] || fail "PATH holds $(path_entries) ledcfg folders, not one"
wine "$installed/ledcfg-cli.exe" frame channel --address 1 --channel 23 2>&1 |
  grep -q '81 C0 43 32 33 1A 58' || fail "the installed ledcfg-cli.exe did not run"
version=$(registered DisplayVersion)

# The older version over this one: a silent setup refuses, and changes nothing.
[ "$(run_setup "$older" /S)" -eq 2 ] || fail "the older setup did not refuse with exit 2"
[ "$(registered DisplayVersion)" = "$version" ] || fail "the refused older setup changed the entry"
[ ! -e "$installed/old-only.txt" ] || fail "the refused older setup installed"

# The same version again repairs: a file lost comes back.
rm "$installed/Qt6Core.dll"
[ "$(run_setup "$setup" /S)" -eq 0 ] || fail "the repair failed"
[ -f "$installed/Qt6Core.dll" ] || fail "the repair did not bring back a lost file"
[ "$(path_entries)" -eq 1 ] || fail "after the repair PATH holds $(path_entries) ledcfg folders"

# Installed again elsewhere: the install there was is found and taken away,
# and PATH holds the new folder alone.
[ "$(run_setup "$setup" /S "/D=C:\\其他\\ledcfg")" -eq 0 ] || fail "the install elsewhere failed"
[ -f "$drive/其他/ledcfg/ledcfg.exe" ] || fail "the install elsewhere is not there"
[ ! -e "$installed" ] || fail "the install elsewhere left the one before it"
[ "$(path_entries)" -eq 1 ] || fail "after the install elsewhere PATH holds $(path_entries) ledcfg folders"
# Back where it was, for what follows.
[ "$(run_setup "$setup" /S "/D=$chosen_windows")" -eq 0 ] || fail "the install back failed"
[ ! -e "$drive/其他/ledcfg" ] || fail "the install back left the one elsewhere"

# While the window runs, a silent uninstall refuses and removes nothing.
wine "$installed/ledcfg.exe" --port tcp://127.0.0.1:9 >/dev/null 2>&1 &
window=$!
# No server answers: its box comes first, the program running behind it.
wait_for_window 'T41\.20|错误提示' >/dev/null || fail "the installed window did not start"
# Run in place (_?=), so that its own exit status comes back rather than
# that of the copy that starts it; not waited for with wineserver -w, which
# waits for the window too.
status=0
wine "$installed/uninstall.exe" /S "_?=$chosen_windows" >&2 || status=$?
[ "$status" -ne 0 ] || fail "the uninstaller reported success while the window ran"
[ -f "$installed/ledcfg.exe" ] && [ -f "$installed/Qt6Core.dll" ] && [ -f "$installed/uninstall.exe" ] ||
  fail "the uninstaller refused while the window ran, but removed files"
[ -n "$(registered UninstallString)" ] || fail "the refused uninstaller removed the Add/Remove entry"
# The window, by its program's path in this prefix (as the other checks
# end it): Wine's taskkill does not end it.
kill "$(pgrep -n -f "^$(printf '%s' "$chosen_windows\\ledcfg.exe" | sed 's/[][\\.^$*+?(){}|]/\\&/g')( |\$)")"
wait "$window" 2>/dev/null || true
wineserver -w

wine "$installed/uninstall.exe" /S
wineserver -w
# The uninstaller runs from a copy of itself, which may finish a moment later:
# until its folder has gone.
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "left $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "left the Start-menu entry"
if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "left the Add/Remove Programs entry"; fi
[ "$(path_entries)" -eq 0 ] || fail "left ledcfg-cli on PATH"

# The setup speaks the user's language: its window's title says so.
for pair in 'zh_CN.UTF-8:安装' 'C.UTF-8:Setup'; do
  LC_ALL=${pair%%:*} LANG=${pair%%:*} wine "$setup" >/dev/null 2>&1 &
  shown=$!
  wait_for_window "ledcfg .*${pair#*:}" >/dev/null || fail "no setup window in ${pair#*:} under ${pair%%:*}"
  wineserver -k || true
  wait "$shown" 2>/dev/null || true
done
[ -z "$(find "$outside" -type f)" ] || fail "Wine wrote outside its prefix: $(find "$outside" -type f | head -3)"
echo "installer: upgraded, refused an older version, repaired, moved, refused while running, removed"
