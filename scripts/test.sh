#!/usr/bin/env bash
# Runs every test: native unit tests (ASan + UBSan), fuzz smoke runs, and the
# Windows unit and end-to-end tests under Wine on a private Xvfb display.
# Ends with ctest's summary line; the exit code is non-zero when any test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

bash "$root/scripts/setup.sh"

configure() {  # tree, extra cmake arguments...
  local tree="$1"; shift
  if [ ! -f "$build/$tree/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build/$tree" -G Ninja "$@" >"$build/$tree.configure.log" 2>&1 \
      || { cat "$build/$tree.configure.log"; exit 1; }
  fi
  cmake --build "$build/$tree" -j "$jobs" >"$build/$tree.build.log" 2>&1 \
    || { tail -n 60 "$build/$tree.build.log"; echo "build of $tree failed (log: $build/$tree.build.log)"; exit 1; }
}

mkdir -p "$build"
configure release -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON
configure native -DCMAKE_BUILD_TYPE=Debug -DQUIZ_SANITIZE=ON
configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
configure win -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DQUIZ_HOST_TOOLS_DIR="$build/release/tools"

# One ctest run over the three test trees, so there is one summary.
cat >"$build/CTestTestfile.cmake" <<CTEST
subdirs("native")
subdirs("fuzz")
subdirs("win")
CTEST

# A private display and one persistent wineserver for the whole run.
source "$root/scripts/display.sh"
start_private_display
trap stop_private_display EXIT
export WINEPREFIX="$build/win/wineprefix" WINEDEBUG=-all
"$root/scripts/wine-prefix.sh" "$WINEPREFIX"
exec 8>"$WINEPREFIX.session.lock"
flock 8
wineserver -w || true
wineserver -p
# Let the first process start Wine's services alone: several programs starting
# together on a fresh server can hang.
wine cmd /c exit >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true; stop_private_display' EXIT

cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
