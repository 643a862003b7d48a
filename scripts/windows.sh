#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows programs, cross-built on Debian with a Qt kit for MinGW-w64:
# builds Release into build-windows/, runs the Windows tests under Wine and
# makes the portable zip build-windows/ledcfg-<version>-windows-x64.zip.
#   bash scripts/windows.sh [kit]
# The kit is a folder or a .tar.xz of one (Qt's official MinGW kits work the
# same way); without an argument $LEDCFG_QT_WINDOWS, else the shared kit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
kit=${1:-${LEDCFG_QT_WINDOWS:-$root/../shared/kits/qt6-mingw-6.4.2.tar.xz}}

# wine32 runs the installer, which NSIS makes as a 32-bit program.
packages=(
  cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  wine wine64 wine32:i386 nsis zip xvfb xauth xdotool imagemagick python3 ser2net iproute2
  bsdutils
)
source "$root/scripts/lib/packages.sh"
install_missing "${packages[@]}"
# Debian keeps ser2net in /usr/sbin, which a user's PATH leaves out.
export PATH="$PATH:/usr/sbin:/sbin"
# A Chinese Windows' console is proven under Wine with a zh_CN locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  install_missing locales
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi

mkdir -p "$build"
if [ -f "$kit" ]; then
  # Unpacked once into the build folder; a new archive is unpacked anew.
  stamp="$build/kit/.from"
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$(sha256sum "$kit" | cut -d' ' -f1)" ]; then
    rm -rf "$build/kit"
    mkdir -p "$build/kit"
    tar -xJf "$kit" -C "$build/kit"
    sha256sum "$kit" | cut -d' ' -f1 >"$stamp"
  fi
  qt=$(dirname "$(find "$build/kit" -path '*/lib/cmake/Qt6/qt.toolchain.cmake' | head -1)")
  qt=${qt%/lib/cmake/Qt6}
else
  qt=$(cd "$kit" && pwd)
fi
[ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "no Qt kit at $kit" >&2; exit 1; }

# The runtime DLLs of the MinGW compiler that is installed, whichever its version.
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
mingw_runtime=/usr/x86_64-w64-mingw32/lib
# Every Wine program runs through wine-isolated.sh: no serial port of this
# machine is ever in its reach.
isolated="$root/scripts/wine-isolated.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DLEDCFG_BUILD_BENCH=OFF -DZLIB_USE_STATIC_LIBS=ON "-DCMAKE_CROSSCOMPILING_EMULATOR=$isolated;wine"
cmake --build "$build"

# The Windows tests, in a Wine prefix of the build's own. They open no port:
# those that need one run on Linux over pseudo-terminals.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="$qt/bin;$gcc_runtime;$mingw_runtime"
# The prefix is made without the DLL path, which would break Wine's own
# start; one made before wine32 was there cannot run 32-bit programs: anew.
make_prefix() { WINEPATH= "$isolated" wineboot -i >/dev/null 2>&1; }
make_prefix || { "$isolated" wineserver -k || true; rm -rf "$WINEPREFIX"; make_prefix; }
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

# The portable folder: the programs, exactly the DLLs they load, the plugins,
# the Chinese texts of Qt's boxes and a README.
version=$(cat "$build/version.txt")
# The version names its commit, so that two commits never build the same.
if commit=$(git -C "$root" rev-parse --short=10 HEAD 2>/dev/null); then
  [[ $version == *"+g$commit" ]] || { echo "the version $version does not name commit $commit" >&2; exit 1; }
fi
name="ledcfg-$version-windows-x64"
folder="$build/$name"
rm -rf "$folder" "$build/$name.zip"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
cp "$build/src/app/ledcfg.exe" "$build/src/cli/ledcfg-cli.exe" "$folder/"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$folder/translations/"
# Notepad reads CR LF best. The GNU licences' texts are Debian's, the
# exact ones the FSF publishes.
crlf() { sed 's/$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$folder/LICENSE.txt"
crlf "$root/packaging/windows/README.txt" "$folder/README.txt"
crlf "$root/packaging/windows/THIRD-PARTY-NOTICES.txt" "$folder/THIRD-PARTY-NOTICES.txt"
crlf /usr/share/common-licenses/GPL-3 "$folder/GPL-3.0.txt"
crlf /usr/share/common-licenses/LGPL-3 "$folder/LGPL-3.0.txt"
python3 "$root/scripts/lib/notices.py" "$folder/notices" "$qt/include"
# Each notice is named in the list a reader opens first.
for notice in "$folder"/notices/*.txt; do
  grep -q "notices\\\\$(basename "$notice")" "$folder/THIRD-PARTY-NOTICES.txt" ||
    { echo "THIRD-PARTY-NOTICES.txt does not name notices\\$(basename "$notice")" >&2; exit 1; }
done
# Every DLL that a program or plugin imports and that Windows does not bring.
queue=("$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll)
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$folder/$dll" ] && continue
    for dir in "$qt/bin" "$gcc_runtime" "$mingw_runtime"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$folder/"
        queue+=("$folder/$dll")
        break
      fi
    done
  done
done
# Shipped without their debugging symbols (libstdc++ alone has 22 MB of
# them); the programs with symbols stay in the build folder for crash reports.
find "$folder" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Both programs say in their file properties what they are, and the icon has
# every size Explorer and high-DPI screens ask for.
for exe in ledcfg ledcfg-cli; do
  python3 - "$folder/$exe.exe" <<'PY' || { echo "$exe.exe has no version information" >&2; exit 1; }
import sys
data = open(sys.argv[1], "rb").read()
for key in ("ProductName", "ProductVersion", "FileDescription", "LegalCopyright"):
    if key.encode("utf-16-le") not in data:
        sys.exit(1)
PY
done
for size in 16x16 24x24 32x32 48x48 256x256; do
  identify "$root/data/ledcfg.ico" | grep -q " $size " || { echo "the icon has no $size image" >&2; exit 1; }
done
(cd "$build" && zip -qr "$name.zip" "$name")

# The zip's programs end to end, COM1 on a pseudo-terminal, and a picture: in
# a prefix of its own, whose wineserver starts where COM1 is that terminal.
WINEPREFIX="$build/wine-e2e" bash "$root/scripts/windows_e2e.sh" "$folder" "$build/ledcfg-wine.png"

# The installer. Its uninstaller removes the files listed here, deepest first.
make_setup() { # FOLDER VERSION SETUP
  local files="$1.nsh"
  (cd "$1" && find . -type f | sort -r | sed 's|^\./||; s|/|\\|g; s|^|  Delete /REBOOTOK "$INSTDIR\\|; s|$|"|') >"$files"
  (cd "$1" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|') >>"$files"
  makensis -V2 -DVERSION="$2" -DNUMBERS="${2%%+*}.0" -DSOURCE="$1" -DFILES="$files" -DOUTFILE="$3" \
    -DPATHTOOL="$build/packaging/windows/ledcfg-path.exe" "$root/packaging/windows/ledcfg.nsi"
}
setup="$build/ledcfg-$version-setup.exe"
make_setup "$folder" "$version" "$setup"
# For the check of an upgrade: the same programs as an older version, whose
# folder holds a file that this one lacks.
older="$build/older/$name"
rm -rf "$build/older"
mkdir -p "$build/older"
cp -r "$folder" "$older"
echo "a file only the older version had" >"$older/old-only.txt"
make_setup "$older" "${version%%.*}.0.0+older" "$build/older/ledcfg-older-setup.exe"

# The folder runs as it is: no DLL from anywhere else.
WINEPATH= "$isolated" wine "$folder/ledcfg-cli.exe" frame channel --address 1 --channel 23 \
  >"$build/check.txt" 2>&1
grep -q '81 C0 43 32 33 1A 58' "$build/check.txt" || {
  echo "the portable ledcfg-cli.exe did not run:" >&2
  cat "$build/check.txt" >&2
  exit 1
}
"$isolated" wineserver -k || true
# The installer in a prefix of its own, made anew: nothing of an earlier
# run's installs is there.
export WINEPREFIX="$build/wine-installer"
rm -rf "$WINEPREFIX"
make_prefix
bash "$root/scripts/windows_installer_check.sh" "$setup" "$build/older/ledcfg-older-setup.exe"
echo "$build/$name.zip"
echo "$setup"
