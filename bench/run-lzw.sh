#!/usr/bin/env bash
# Builds the release tree, runs the LZW benchmark and prints its figures beside
# those of Debian's compress (ncompress) on the same two inputs: 64 KB of
# French prose (65 535 bytes) and 20 KB of random bytes.
#
# compress runs as a process per call, so its figures are the time of many
# calls less the time of as many calls on a one-byte file (process start-up).
# It is shown with 12-bit codes (-b12, the same dictionary size as ours) and
# with its default 16-bit codes.
#   QUIZ_BUILD_DIR   build root (default: build/ in the source tree)
#   LZW_CALLS        compress calls per figure (default 200)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
tree="$build/release"
calls="${LZW_CALLS:-200}"

command -v compress >/dev/null || { echo "run-lzw.sh: compress is missing (apt-get install ncompress)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "run-lzw.sh: python3 is missing" >&2; exit 1; }

mkdir -p "$build"
if [ ! -f "$tree/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIZ_BENCH=ON >"$build/release.configure.log" 2>&1 \
    || { cat "$build/release.configure.log"; exit 1; }
fi
cmake --build "$tree" --target lzw_bench >"$build/release.lzw-bench.log" 2>&1 \
  || { tail -n 40 "$build/release.lzw-bench.log"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tree/bench/lzw_bench" --lzw_write_inputs="$work"

echo "== Google Benchmark: the quiz codec (output buffers warm: the heap hands the same blocks back)"
"$tree/bench/lzw_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/lzw.json" --benchmark_out_format=json

# Seconds for $calls runs of a command line (a string run by bash).
seconds_for() {
  python3 - "$calls" "$1" <<'PY'
import subprocess, sys, time
calls, command = int(sys.argv[1]), sys.argv[2]
start = time.perf_counter()
for _ in range(calls):
    subprocess.run(["bash", "-c", command], check=True)
print(time.perf_counter() - start)
PY
}

printf 'x' >"$work/one"
results="$work/compress.txt"
: >"$results"
for input in french-64k.txt random-20k.bin; do
  for bits in 12 16; do
    file="$work/$input"
    compress -c -b"$bits" "$file" >"$work/packed.Z"
    compress -c -b"$bits" "$work/one" >"$work/one.Z"
    size=$(stat -c %s "$work/packed.Z")
    pack=$(seconds_for "compress -c -b$bits '$file' >/dev/null")
    packBase=$(seconds_for "compress -c -b$bits '$work/one' >/dev/null")
    unpack=$(seconds_for "uncompress -c '$work/packed.Z' >/dev/null")
    unpackBase=$(seconds_for "uncompress -c '$work/one.Z' >/dev/null")
    echo "$input $bits $size $pack $packBase $unpack $unpackBase" >>"$results"
  done
done

echo
echo "== Side by side (median of the benchmark's repetitions; compress: $calls calls less start-up)"
python3 - "$work/lzw.json" "$results" "$calls" "$work" <<'PY'
import json, os, sys
bench, results, calls, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
runs = {b["run_name"]: b for b in json.load(open(bench))["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
names = {"french-64k.txt": "French64k", "random-20k.bin": "Random20k"}
print(f"{'input':16} {'coder':28} {'stream bytes':>12} {'pack ms':>9} {'unpack ms':>10} {'unpack MB/s':>12}")
for input, key in names.items():
    size = os.path.getsize(os.path.join(work, input))
    decode, encode = runs[f"BM_LzwDecode_{key}"], runs[f"BM_LzwEncode_{key}"]
    plain = runs[f"BM_LzwEncodeByLengthIndex_{key}"]
    unpack = ms(decode)
    print(f"{input:16} {'quiz LZW, hash lookup':28} {int(encode['stream_bytes']):>12} {ms(encode):>9.2f} "
          f"{unpack:>10.3f} {size / unpack / 1e3:>12.1f}")
    print(f"{'':16} {'quiz LZW, lengthIndex scan':28} {int(plain['stream_bytes']):>12} {ms(plain):>9.2f}")
    for line in open(results):
        name, bits, packed, pack, packBase, unpackAll, unpackBase = line.split()
        if name != input:
            continue
        packMs = (float(pack) - float(packBase)) / calls * 1e3
        unpackMs = (float(unpackAll) - float(unpackBase)) / calls * 1e3
        rate = size / unpackMs / 1e3 if unpackMs > 0 else float("inf")
        print(f"{'':16} {'compress -b' + bits:28} {int(packed):>12} {packMs:>9.2f} {unpackMs:>10.3f} {rate:>12.1f}")
print("(MB = 10^6 bytes of unpacked output per second)")
PY
