#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it
# with the committed .clang-format, and names each such file.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else  # a copy without its history: every source below the root but the build trees
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
different=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    echo "not formatted: $file"
    different=$((different + 1))
  fi
done
echo "${#files[@]} sources, $different not formatted"
[ "$different" -eq 0 ]
