#!/usr/bin/env bash
# Builds the player and the quiz builder, makes the sample quiz
# (samples/dessins) with the builder and starts it under Wine. With a DISPLAY
# the window opens there; without one it runs on a private Xvfb display, saves
# a screenshot and says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"

jobs="$(nproc)"

bash "$root/scripts/setup.sh"
# The trees are configured as test.sh configures them, so that either command
# may come first. Only what playing needs is built: the release tree's two
# host tools, which the Windows tree's configuration names, then the builder,
# which carries the player.
source "$root/scripts/trees.sh"
configure_tree release
build_tree release lzw-pack quiz-fixture
configure_tree win
build_tree win quiz-builder

player="$build/win/samples/dessins.exe"
build_sample() {
  mkdir -p "$(dirname "$player")"
  QUIZ_BUILDER_EXE="$build/win/tools/quiz-builder.exe" "$root/tools/quiz-builder" build "$root/samples/dessins" "$player"
}

export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
source "$root/scripts/wine-locale.sh"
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
