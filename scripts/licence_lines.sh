#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source and script file of the repository says its licence in its
# first lines (after a #! line), as REUSE-style projects do.
#   bash scripts/licence_lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r file; do
  if ! head -3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "no SPDX-License-Identifier line: $file" >&2
    missing=1
  fi
done < <(git ls-files -- '*.cpp' '*.h' '*.sh' '*.py' '*.cmake' '*.cmake.in' '*.nsi' '*.rc.in' \
  'CMakeLists.txt' '*/CMakeLists.txt' '.ci/run')
exit $missing
