#!/usr/bin/env bash
# Measures the player's start-up and navigation under Wine beside their
# floors (a minimal window; the picture decode and fit alone). Prints a table.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
if [ ! -f "$build/release/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON >/dev/null
fi
cmake --build "$build/release" -j "$(nproc)" >/dev/null
if [ ! -f "$build/win/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DQUIZ_HOST_TOOLS_DIR="$build/release/tools" >/dev/null
fi
cmake --build "$build/win" -j "$(nproc)" >/dev/null

source "$root/scripts/display.sh"
start_private_display
export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
wineserver -w || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true; stop_private_display' EXIT
wine cmd /c exit >/dev/null 2>&1 || true

w="$build/win"
python3 "$root/bench/player_bench.py" "$w/tests/probe.exe" "$w/tests/playable_quiz.exe" \
  "$w/bench/windows/min_window.exe" "$w/tests/ninety_six_quiz.exe" "$w/bench/windows/navigation_floor.exe" \
  "$w/app/quiz.exe"
