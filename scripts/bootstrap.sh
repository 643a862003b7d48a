#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a fresh Debian or Ubuntu machine for ledcfg, builds it, then either
# starts the window ("run") or runs the whole test suite ("test").
#   bash scripts/bootstrap.sh run|test [build-dir] [extra cmake arguments...]
# such as --preset ci-gcc (CMakePresets.json lists them).
set -euo pipefail

mode=${1:-run}
case "$mode" in
  run | test) ;;
  *) echo "usage: bootstrap.sh run|test [build-dir] [cmake arguments...]" >&2; exit 2 ;;
esac
build_dir=${2:-build}
shift $(( $# > 2 ? 2 : $# ))
root=$(cd "$(dirname "$0")/.." && pwd)

# What the window and ledcfg-cli need to be built and shown: a compiler,
# Qt, Qt's Chinese texts for the boxes, and one Chinese font.
packages=(
  build-essential cmake
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev libxcb1-dev pkg-config
  # Workbooks (.xlsx) are zips.
  zlib1g-dev
  fonts-wqy-microhei
)
# What the tests need beside: they measure, sanitize, draw the window on an
# X server of their own, trace it, and talk to a real device server.
test_packages=(
  libbenchmark-dev
  # The sanitizers' runtime of whichever clang the release has.
  clang libclang-rt-dev
  xvfb xauth x11-utils xdotool strace
  # A serial device server, for the tests of ports reached over the network.
  ser2net
  # The window's layout is measured with each Chinese font its package takes.
  fonts-arphic-uming fonts-noto-cjk
  imagemagick
)

source "$root/scripts/lib/packages.sh"
if [ "$mode" = test ]; then
  install_missing "${packages[@]}" "${test_packages[@]}"
  # Debian keeps ser2net in /usr/sbin, which a user's PATH leaves out.
  export PATH="$PATH:/usr/sbin:/sbin"
else
  install_missing "${packages[@]}"
fi

# A preset (CMakePresets.json) says how to build; without one, as "dev" does.
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for argument in "$@"; do
  case $argument in --preset*) configure=() ;; esac
done
# The window needs none of the tests: they are built only to be run.
[ "$mode" = test ] || configure+=(-DLEDCFG_BUILD_TESTS=OFF)
cmake -S "$root" -B "$root/$build_dir" "${configure[@]}" "$@"
cmake --build "$root/$build_dir" -j"$(nproc)"

case "$mode" in
  run) exec "$root/$build_dir/src/app/ledcfg" ;;
  test)
    cd "$root/$build_dir"
    # No test can reach a serial port of this machine, whatever breaks in it.
    isolated=()
    if bash "$root/scripts/without-serial-ports.sh" --check; then
      isolated=(bash "$root/scripts/without-serial-ports.sh")
    else
      echo "bootstrap: no private mount namespace here; the tests see this machine's serial ports" >&2
    fi
    # The tests mostly wait (for a line at 9600 bit/s, a timer, a server),
    # so several run on each core.
    "${isolated[@]}" ctest --output-on-failure -j"$(($(nproc) * 4))" ;;
esac
