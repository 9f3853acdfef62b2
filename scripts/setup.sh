#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12, as root or
# through sudo. Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine
  xvfb xdotool x11-xkb-utils x11-utils imagemagick libjpeg-turbo-progs
  googletest libgtest-dev libbenchmark-dev
  libpng-dev libspng-dev libstb-dev liblodepng-dev libdeflate-dev zlib1g-dev pkg-config
  g++-multilib libpng-dev:i386 libspng-dev:i386 libstb-dev:i386 liblodepng-dev:i386 libdeflate-dev:i386 zlib1g-dev:i386
  ncompress pngcheck
  emscripten node-acorn nodejs chromium fonts-dejavu-core
)

# The quiz page's tests drive Chromium with puppeteer-core, at the version
# tests/web/package-lock.json pins, installed beside it; never a browser download.
install_page_test_modules() {
  local web
  web="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  [ -d "$web/node_modules/puppeteer-core" ] && return 0
  command -v npm >/dev/null || { "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null; }
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture (for wine32)"
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then install_page_test_modules; exit 0; fi

# apt-get's output as a line per step: the download, its progress, then each
# package asked for once it is set up.
show_progress() {
  awk -v wanted=" ${missing[*]} " -v count="${#missing[@]}" '
    function say(text) { print "setup: " text; fflush() }
    / newly installed/ { total = $1 + $3 }
    /^Need to get / { size = $0; sub(/^Need to get /, "", size); sub(/ of archives.*/, "", size)
                      say("downloading " total " packages with their dependencies (" size ")") }
    /^Get:/ { got++; if (got % 50 == 0) say("downloaded " got " of " total) }
    /^Unpacking / && !unpacking { unpacking = 1; say("unpacking") }
    /^Setting up / { name = $3; plain = name; sub(/:amd64$/, "", plain)
                     if (index(wanted, " " name " ") || index(wanted, " " plain " ")) say("installed " name " (" ++done "/" count ")") }'
}

echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
echo "setup: updating the package lists (apt-get update)"
"${sudo_cmd[@]}" apt-get update -qq
log="$(mktemp)"
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" 2>&1 | tee "$log" | show_progress; then
  tail -n 30 "$log"
  echo "setup: apt-get install failed (its output: $log)"
  exit 1
fi
rm -f "$log"
install_page_test_modules
echo "setup: done"
