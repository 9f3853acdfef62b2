#!/usr/bin/env bash
# Builds the release tree, runs the LZW benchmark and prints its figures beside
# those of Debian's compress (ncompress) on the same two inputs: 64 KB of
# French prose (65 535 bytes) and 20 KB of random bytes.
#
# compress runs as a process per call, so its figures are the processor time
# of many calls less that of as many calls on a one-byte file (start-up).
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

jobs="$(nproc)"
source "$root/scripts/trees.sh"
configure_tree release
build_tree release lzw_bench

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tree/bench/lzw_bench" --lzw_write_inputs="$work"

echo "== Google Benchmark: the quiz codec (M/s = 2^20 bytes per second; page_faults per call show how warm the buffers were)"
"$tree/bench/lzw_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/lzw.json" --benchmark_out_format=json

# compress and uncompress, timed by the processor time of their processes (user
# plus system), which the load of other processes changes less than the wall
# clock: the median of three rounds of $calls calls, less as many calls on a
# one-byte file. One line per input and code width.
results="$work/compress.txt"
printf 'x' >"$work/one"
python3 - "$calls" "$work" >"$results" <<'PY'
import os, resource, statistics, subprocess, sys
calls, work = int(sys.argv[1]), sys.argv[2]
def run(args, feed, sink):
    # compress exits with 2 when its output is larger than its input, as for one byte.
    if subprocess.run(args, stdin=feed, stdout=sink).returncode not in (0, 2):
        sys.exit("run-lzw.sh: %s failed" % args[0])
def cpu(args, source):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(os.devnull, "wb") as sink:
        for _ in range(calls):
            with open(source, "rb") as feed:
                run(args, feed, sink)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) / calls
def per_call(args, source, base):
    return statistics.median(cpu(args, source) - cpu(args, base) for _ in range(3))
one = os.path.join(work, "one")
for name in ("french-64k.txt", "random-20k.bin"):
    source = os.path.join(work, name)
    for bits in ("12", "16"):
        packed, packedOne = source + ".b" + bits + ".Z", one + ".b" + bits + ".Z"
        for plain, out in ((source, packed), (one, packedOne)):
            with open(plain, "rb") as feed, open(out, "wb") as sink:
                run(["compress", "-c", "-b" + bits], feed, sink)
        pack = per_call(["compress", "-c", "-b" + bits], source, one)
        unpack = per_call(["uncompress", "-c"], packed, packedOne)
        print(name, bits, os.path.getsize(packed), pack, unpack)
PY

echo
echo "== Side by side (median of the benchmark's repetitions; compress: processor time per call less start-up)"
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
        name, bits, packed, pack, unpack = line.split()
        if name != input:
            continue
        packMs, unpackMs = float(pack) * 1e3, float(unpack) * 1e3
        rate = size / unpackMs / 1e3 if unpackMs > 0 else float("inf")
        print(f"{'':16} {'compress -b' + bits:28} {int(packed):>12} {packMs:>9.2f} {unpackMs:>10.3f} {rate:>12.1f}")
print("(MB = 10^6 bytes of unpacked output per second)")
PY
