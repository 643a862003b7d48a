#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source and script file of the repository says its licence in its
# first lines (after a #! line), and the whole tree passes reuse lint:
# the other files take theirs from .reuse/dep5, and the licence's text is
# in LICENSES/.
#   bash scripts/licence_lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# Written in two pieces, so that REUSE does not read this line as a file's own.
tag='SPDX-License-''Identifier: MIT'
missing=0
while IFS= read -r file; do
  if ! head -3 "$file" | grep -q "$tag"; then
    echo "no SPDX-License-Identifier line: $file" >&2
    missing=1
  fi
done < <(git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*.cmake.in' '*.nsi' '*.rc.in' \
  'CMakeLists.txt' '*/CMakeLists.txt' '.ci/run')
[ "$missing" -eq 0 ] || exit 1
source scripts/lib/packages.sh
install_missing reuse >/dev/null
reuse lint --quiet || { reuse lint | tail -20 >&2; exit 1; }
