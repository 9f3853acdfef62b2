#!/usr/bin/env bash
# Builds what a user runs: the player, the quiz builder and the quiz editor;
# makes the sample quiz (samples/dessins) with the builder and starts it under
# Wine. With a DISPLAY the window opens there; without one it runs on a
# private Xvfb display, saves a screenshot and says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"

jobs="$(nproc)"

bash "$root/scripts/setup.sh"
# The trees are configured as test.sh configures them, so that either command
# may come first. Only what playing needs is built, tree by tree, one line
# each: the tree, then its targets. The release tree's two host tools and the
# web tree's page template come first, since the Windows tree's configuration
# names them.
play_trees=(
  "release lzw-pack quiz-fixture"
  "web quiz_page_template"
  "win quiz quiz-builder quiz-editor"
)
source "$root/scripts/trees.sh"
for line in "${play_trees[@]}"; do
  read -r tree targets <<<"$line"
  configure_tree "$tree"
  # shellcheck disable=SC2086 # the targets are words
  build_tree "$tree" $targets
done

player="$build/win/samples/dessins.exe"
build_sample() {
  mkdir -p "$(dirname "$player")"
  QUIZ_BUILDER_EXE="$build/win/tools/quiz-builder.exe" "$root/tools/quiz-builder" build "$root/samples/dessins" "$player"
}

echo "Built in $build/win: the player, tools/quiz-builder.exe and tools/quiz-editor.exe; starting the sample quiz"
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
