#!/usr/bin/env bash
# Builds the player and starts it under Wine. With a DISPLAY the window opens
# there; without one it runs on a private Xvfb display, saves a screenshot and
# says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
if [ ! -f "$build/win/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
cmake --build "$build/win" -j "$(nproc)" >/dev/null

player="$build/win/app/quiz.exe"
if [ ! -f "$player" ]; then
  echo "The player executable is not built yet ($player): only its modules and tests exist so far."
  exit 0
fi

export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX"
  cd "$(dirname "$player")"
  exec wine "$player"
fi

source "$root/scripts/display.sh"
start_private_display
trap 'wineserver -k 2>/dev/null || true; stop_private_display' EXIT
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
cd "$(dirname "$player")"
wine "$player" &
sleep "${QUIZ_PLAY_SECONDS:-4}"
shot="$build/play-screenshot.png"
import -window root "$shot"
echo "No display: the player ran on a private Xvfb display; screenshot saved to $shot"
