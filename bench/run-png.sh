#!/usr/bin/env bash
# Prints the PNG decoding tables of two builds of bench/png_bench.cpp:
#   x86-64       the release tree's program, the decoder as png_core is built there;
#   32-bit x86   the same program built with g++ -m32, the decoder compiled with
#                the flags the Windows tree gives png_core (what the player runs),
#                the peers from Debian's i386 packages.
# Milliseconds per picture for this decoder (PngDecode + PngConvertRows into a
# warm bitmap buffer), libpng, libspng, stb_image, lodepng, and the floor
# (libdeflate's zlib inflate of the same IDAT data plus a plain unfilter); the
# decoders are sampled in turn, ROUNDS rounds (default 15). Times are the best
# sample; the ratios are medians of the ratios within each round. Every output
# is compared with libpng's first: the script fails when one differs.
#
# Two sets of pictures, each made once when missing and given tables of its
# own: the benchmark's own (bench/make-png-pictures.sh) and eight photo-like
# ones that compress as photographs do, with grain (bench/photo-pngs.sh).
#
# PIN_CPU=N runs both programs on that one core (taskset), which steadies the
# figures on a machine that is busy with other work.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
rounds="${ROUNDS:-15}"

bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"

# The compile flags of png_core's png_inflate.cpp in a tree, without the
# compiler, the outputs, the dependency files and the include paths.
core_flags() {  # tree
  ninja -C "$build/$1" build.ninja >/dev/null  # brought up to date with the CMake files first
  ninja -C "$build/$1" -t commands pictures/libpng_core.a | grep -m1 ' -c .*png_inflate\.cpp' | python3 -c '
import shlex, sys
words = shlex.split(sys.stdin.read())[1:]
kept, skip = [], False
for w in words:
    if skip: skip = False; continue
    if w in ("-o", "-c", "-MT", "-MF"): skip = True; continue
    if w == "-MD" or w.startswith("-I"): continue
    kept.append(w)
print(" ".join(kept))'
}

# 1. The x86-64 program, and the flags of both trees' decoder.
configure_tree release
build_tree release png_bench
configure_tree win  # read only for its flags; nothing of it is built here
flags64="$(core_flags release)"
flags32="$(core_flags win)"
# The cross compiler's own target defaults, made explicit for g++ -m32 (which
# starts from other ones); the tree's flags come after them and win.
defaults32="$(i686-w64-mingw32-g++-posix -Q --help=target |
  awk '$1 == "-march=" || $1 == "-mtune=" || $1 == "-mfpmath=" {printf "%s%s ", $1, $2}')"
flags32="$defaults32$flags32"

# 2. The 32-bit x86 program: the decoder with the player's flags, the
# benchmark itself at -O2 with the same instruction set.
out32="$build/bench-x86"
mkdir -p "$out32"
i386pc=/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig
peers32="$(PKG_CONFIG_LIBDIR=$i386pc pkg-config --cflags --libs libpng spng libdeflate stb)"
objects=()
for source in pictures/png_container.cpp pictures/png_inflate.cpp pictures/png_unfilter.cpp pictures/png_output.cpp \
  platform/platform_native.cpp; do
  object="$out32/$(basename "$source" .cpp).o"
  # shellcheck disable=SC2086
  g++ -m32 $flags32 -I"$root" -c "$root/$source" -o "$object"
  objects+=("$object")
done
# shellcheck disable=SC2086
g++ -m32 $flags32 -O2 -I"$root" "$root/bench/png_bench.cpp" "${objects[@]}" -o "$out32/png_bench" \
  $peers32 -llodepng

# 3. Pictures, then both programs on each set.
sets=(own photo)
declare -A set_dir=([own]="$build/release/bench/png-pictures" [photo]="$build/release/bench/photo-pictures")
declare -A set_title=([own]="the benchmark's own pictures" [photo]="photo-like pictures")
"$root/bench/make-png-pictures.sh" "${set_dir[own]}"
photos=(grey8 pal8 rgb16 rgb8 rgb8_adam7 rgb8_large rgb8_smooth rgba8)
for name in "${photos[@]}"; do
  if [ ! -f "${set_dir[photo]}/$name.png" ]; then
    "$root/bench/photo-pngs.sh" "${set_dir[photo]}" >/dev/null
    break
  fi
done
pin=()
if [ -n "${PIN_CPU:-}" ]; then pin=(taskset -c "$PIN_CPU"); fi
tables=()
for set in "${sets[@]}"; do
  for arch in x86-64 x86; do
    program="$build/release/bench/png_bench" flags="$flags64" title="x86-64"
    if [ "$arch" = x86 ]; then program="$out32/png_bench" flags="g++ -m32 $flags32" title="32-bit x86"; fi
    tsv="$build/release/bench/png-bench-$set-$arch.tsv"
    "${pin[@]}" "$program" --pictures="${set_dir[$set]}" --rounds="$rounds" >"$tsv" || status=$?
    tables+=("$tsv" "$title, ${set_title[$set]}" "$flags")
  done
done

python3 - "$rounds" "${PIN_CPU:-}" "${tables[@]}" <<'PY'
import sys
peers = ["libpng", "spng", "stb_image", "lodepng"]
failed = False
rounds, pinned, tables = sys.argv[1], sys.argv[2], sys.argv[3:]
for at in range(0, len(tables), 3):
    path, title, flags = tables[at:at + 3]
    times, ratios, checks = {}, {}, []
    for line in open(path):
        cells = line.rstrip("\n").split("\t")
        if cells[0] == "time":
            times[(cells[1], cells[2])] = float(cells[3])
        elif cells[0] == "ratio":
            ratios[cells[1]] = (float(cells[2]), float(cells[3]))
        elif cells[0] == "check" and not (cells[3] == "ok" or cells[3].startswith("not checked")):
            checks.append("%s %s: %s" % (cells[1], cells[2], cells[3]))
    print("%s — decoder flags: %s\n" % (title, flags))
    head = ["picture", "ours"] + peers + ["floor", "ours ÷ fastest peer", "ours ÷ floor"]
    print("| " + " | ".join(head) + " |")
    print("|" + "|".join("---" for _ in head) + "|")
    for p in sorted(ratios):
        cells = [p] + ["%.2f" % times[(p, d)] if (p, d) in times else "-" for d in ["ours"] + peers + ["floor"]]
        cells += ["%.2f" % ratios[p][0], "%.2f" % ratios[p][1]]
        print("| " + " | ".join(cells) + " |")
    print()
    if checks:
        failed = True
        print("outputs that differ from libpng's:\n  " + "\n  ".join(checks) + "\n")
    else:
        print("every output equals libpng's (this decoder's after the bitmap mapping)\n")
print("milliseconds: best sample of %s rounds; ratios: median of the rounds' ratios (below 1: this decoder is faster)%s"
      % (rounds, "; both programs on core " + pinned if pinned else ""))
sys.exit(1 if failed else 0)
PY
exit "${status:-0}"
