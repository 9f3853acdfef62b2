#!/usr/bin/env bash
# Builds the release tree, makes the benchmark pictures in it and prints the
# PNG decoding table: milliseconds per picture for this decoder (PngDecode +
# PngConvertRows into a warm bitmap buffer), libpng, libspng, stb_image,
# lodepng, and the floor (libdeflate's zlib inflate of the same IDAT data plus
# a plain unfilter). Each figure is the best of REPETITIONS runs (default 7)
# of Google Benchmark's timing loop, so that other work on the machine
# disturbs it as little as possible.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}/release"
repetitions="${REPETITIONS:-7}"

bash "$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON >/dev/null
fi
cmake --build "$build" --target png_bench >/dev/null

pictures="$build/bench/png-pictures"
"$root/bench/make-png-pictures.sh" "$pictures"
results="$build/bench/png-bench.json"
"$build/bench/png_bench" --pictures="$pictures" --benchmark_repetitions="$repetitions" \
  --benchmark_min_time=0.2 --benchmark_out="$results" --benchmark_out_format=json >/dev/null

python3 - "$results" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
best = {}
for run in runs:
    if run.get("run_type") != "iteration" or run.get("error_occurred"):
        continue
    picture, decoder = run["run_name"].split("/")
    time = run["real_time"]  # milliseconds
    best[(picture, decoder)] = min(time, best.get((picture, decoder), time))
peers = ["libpng", "spng", "stb_image", "lodepng"]
pictures = sorted({p for p, _ in best})
head = ["picture", "ours"] + peers + ["floor", "best peer/ours", "ours/floor"]
print("| " + " | ".join(head) + " |")
print("|" + "|".join("---" for _ in head) + "|")
for p in pictures:
    ours = best.get((p, "ours"))
    cells = [p] + ["%.2f" % best[(p, d)] if (p, d) in best else "-" for d in ["ours"] + peers + ["floor"]]
    fastest = min(best[(p, d)] for d in peers if (p, d) in best)
    cells.append("%.2fx" % (fastest / ours))
    cells.append("%.2fx" % (ours / best[(p, "floor")]))
    print("| " + " | ".join(cells) + " |")
print("\nmilliseconds, best of %d repetitions; 'best peer/ours' above 1 means this decoder is faster" % max(1, len([r for r in runs if r.get('run_type') == 'iteration']) // max(1, len(best))))
PY
