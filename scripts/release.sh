#!/usr/bin/env bash
# Makes the release a Windows author downloads, build/win/quiz-VERSION-win32.zip
# (the editor, the builder, the sample quiz and its folder, LISEZMOI.txt), with
# the Windows tree's target release-zip, and says where it is. Two runs on one
# commit make the same bytes, wherever the source and build folders are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
build_windows_tree release-zip
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/win/CMakeCache.txt")"
echo "Release made: $build/win/quiz-$version-win32.zip"
