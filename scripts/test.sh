#!/usr/bin/env bash
# Runs every test: native unit tests (ASan + UBSan), the threaded codec test
# under ThreadSanitizer, fuzz smoke runs, and the Windows unit and end-to-end
# tests under Wine on a private Xvfb display.
# Ends with ctest's summary line; the exit code is non-zero when any test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

source "$root/scripts/trees.sh"
for tree in release native fuzz web win; do  # release and web first: win uses their tools and page
  configure_tree "$tree"
  build_tree "$tree"
done
configure_tree tsan
build_tree tsan lzw_threads_tsan

# One ctest run over the test trees, so there is one summary.
cat >"$build/CTestTestfile.cmake" <<CTEST
subdirs("native")
subdirs("fuzz")
subdirs("win")
subdirs("tsan")
CTEST

# A private display and one persistent wineserver for the whole run.
source "$root/scripts/display.sh"
source "$root/scripts/wine-session.sh"
start_private_display
trap stop_private_display EXIT
start_wine_session
trap 'stop_wine_session; stop_private_display' EXIT

cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
