#!/usr/bin/env bash
# Measures the player's start-up and navigation under Wine beside their
# floors (a minimal window; the picture decode and fit alone). Prints a table.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
build_windows_tree

source "$root/scripts/display.sh"
source "$root/scripts/wine-session.sh"
start_private_display
trap stop_private_display EXIT
start_wine_session
trap 'stop_wine_session; stop_private_display' EXIT

w="$build/win"
python3 "$root/bench/player_bench.py" "$w/tests/probe.exe" "$w/tests/playable_quiz.exe" \
  "$w/bench/windows/min_window.exe" "$w/tests/ninety_six_quiz.exe" "$w/bench/windows/navigation_floor.exe" \
  "$w/app/quiz.exe"
