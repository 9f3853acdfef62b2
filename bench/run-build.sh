#!/usr/bin/env bash
# Measures quiz-builder.exe under Wine on a folder of 96 phone photos
# (4032 x 3024 JPEG, quality 90, photo-like: a plasma fractal's noise blended
# with a gradient, each of its own seed, the same bytes on every run): the
# build's time and its peak memory (the largest resident set of the Wine
# process tree, from /usr/bin/time -v), on four processors (taskset -c 0-3)
# and on all of them. OLD_BUILDER=path/to/quiz-builder.exe measures another
# build of the builder beside this one (the code before a change). Prints
# figures; it is not a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
count="${PHOTOS:-96}"
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
build_windows_tree quiz-builder

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/photos"
mkdir -p "$folder"
photo() {
  /usr/bin/convert -size 4032x3024 -seed "$1" plasma:fractal \
    \( -size 4032x3024 gradient:"rgb($((($1 * 37) % 256)),90,40)-rgb(20,$((($1 * 53) % 256)),200)" \) \
    -compose blend -define compose:args=35 -composite -quality 90 "$2/photo$1.jpg"
}
export -f photo
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'photo {} "$0"' "$folder"
{
  echo "titre : Photos du téléphone"
  for k in $(seq 1 "$count"); do printf '\n[question]\nimage : photo%d.jpg\nréponse : REPONSE %d\n' "$k" "$k"; done
  printf '\n[codes]\n'
  for k in $(seq 1 "$count"); do echo "code : C$k"; done
} >"$folder/quiz.txt"
echo "$count photos: $(du -sm "$folder" | cut -f1) MB"

# A display of its own: the picture service may start Wine's desktop process.
source "$root/scripts/display.sh"
source "$root/scripts/wine-session.sh"
start_private_display
trap 'stop_private_display; rm -rf "$work"' EXIT
start_wine_session
trap 'stop_wine_session; stop_private_display; rm -rf "$work"' EXIT

# measure LABEL BUILDER [taskset arguments]: one build, its seconds and peak memory.
measure() {
  local label="$1" builder="$2"
  shift 2
  local target="$work/quiz-$RANDOM.exe"
  /usr/bin/time -v -o "$work/time.txt" "$@" wine "$builder" build "$(winepath -w "$folder")" \
    "$(winepath -w "$target")" >"$work/out.txt" 2>"$work/err.txt" || { cat "$work/err.txt"; exit 1; }
  local seconds peak
  seconds="$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt")"
  peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"
  printf '%-34s %10s  peak %4d MiB  %s\n' "$label" "$seconds" $((peak / 1024)) "$(sha256sum <"$target" | cut -c1-16)"
  rm -f "$target"
}

builder="$build/win/tools/quiz-builder.exe"
echo "build of $count photos (wall clock, peak resident set, first bytes of the output's SHA-256)"
if [ -n "${OLD_BUILDER:-}" ]; then
  measure "before, 4 processors" "$OLD_BUILDER" taskset -c 0-3
fi
measure "after, 4 processors" "$builder" taskset -c 0-3
measure "after, all $(nproc) processors" "$builder"
QUIZ_BUILDER_WORKERS=1 measure "after, 1 worker" "$builder"
