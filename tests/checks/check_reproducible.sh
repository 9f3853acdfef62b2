#!/usr/bin/env bash
# check_reproducible.sh SOURCE WINTREE: builds the Windows programs and the
# release zip a second time, from a copy of SOURCE's files in another folder
# into a build folder of another path, and compares them byte for byte with
# those of the Windows tree WINTREE (whose release zip is already made). The
# copy is of the files as they are now, committed or not; both zips carry the
# last commit's date. The programs are built as WINTREE builds them (its
# build type and web address) but without the tests. Windows programs run in
# the prefix named by QUIZ_WINEPREFIX, if set.
set -euo pipefail
source="$(cd "$1" && pwd)"
tree="$(cd "$2" && pwd)"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
version="$(cache_value CMAKE_PROJECT_VERSION)"
zip="quiz-$version-win32.zip"
[ -f "$tree/$zip" ] || { echo "no $zip in $tree: make it first (target release-zip)"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/quiz-second-build.XXXXXX")"
copy="$work/another-source" second="$work/b/win"
mkdir -p "$copy" "$second"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -co --exclude-standard -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
    tar -xf - -C "$copy"
  SOURCE_DATE_EPOCH="$(git -C "$source" log -1 --format=%ct)"
  export SOURCE_DATE_EPOCH
else
  (cd "$source" && tar --exclude=./build --exclude='./build-*' -cf - .) | tar -xf - -C "$copy"
fi

started=$SECONDS
cmake -S "$copy" -B "$second" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" -DQUIZ_TESTS=OFF \
  -DCMAKE_BUILD_TYPE="$(cache_value CMAKE_BUILD_TYPE)" -DQUIZ_WEB_ADDRESS="$(cache_value QUIZ_WEB_ADDRESS)" \
  -DQUIZ_PAGE_TEMPLATE="$(cache_value QUIZ_PAGE_TEMPLATE)" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$second" --target release-zip >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
echo "second build: $((SECONDS - started)) s in $second"

different=0
for file in app/quiz.exe tools/quiz-builder.exe tools/quiz-editor.exe zip/dessins.exe "$zip"; do
  if cmp "$tree/$file" "$second/$file"; then
    echo "same: $file ($(stat -c %s "$tree/$file") bytes)"
  else
    echo "differs: $file"
    different=$((different + 1))
  fi
done
if [ "$different" -eq 0 ]; then
  rm -rf "$work"
else
  echo "kept $work for a look"
fi
[ "$different" -eq 0 ]
