#!/usr/bin/env bash
# Builds the player and the quiz builder, makes the sample quiz
# (samples/dessins) with the builder and starts it under Wine. With a DISPLAY
# the window opens there; without one it runs on a private Xvfb display, saves
# a screenshot and says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
if [ ! -f "$build/win/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
fi
# Only what playing needs: the builder, which carries the player.
cmake --build "$build/win" -j "$(nproc)" --target quiz-builder >/dev/null

player="$build/win/samples/dessins.exe"
build_sample() {
  mkdir -p "$(dirname "$player")"
  QUIZ_BUILDER_EXE="$build/win/tools/quiz-builder.exe" "$root/tools/quiz-builder" build "$root/samples/dessins" "$player"
}

export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
if [ -n "${DISPLAY:-}" ]; then
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX"
  build_sample
  cd "$(dirname "$player")"
  exec wine "$player"
fi

source "$root/scripts/display.sh"
start_private_display
trap 'wineserver -k 2>/dev/null || true; stop_private_display' EXIT
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
build_sample
cd "$(dirname "$player")"
wine "$player" &
sleep "${QUIZ_PLAY_SECONDS:-4}"
shot="$build/play-screenshot.png"
import -window root "$shot"
echo "No display: the player ran on a private Xvfb display; screenshot saved to $shot"
