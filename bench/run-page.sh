#!/usr/bin/env bash
# Measures the quiz page in the system's headless Chromium, for the sample
# quiz and a quiz of 96 questions (each with its own 800 x 600 JPEG): the
# first picture on screen after the page starts opening (decoded, from the
# navigation's start, a fresh browser each round), one rating (Enter's
# release to the verdict, the score and the code shown; the mean of 200),
# and the page's weight, its code and its pictures apart. Prints figures;
# it is not a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
rounds="${ROUNDS:-7}"
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
build_windows_tree quiz-builder

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/ninety-six"
bash "$root/bench/make-ninety-six-folder.sh" "$work/ninety-six"

source "$root/scripts/wine-session.sh"
start_wine_session
trap 'stop_wine_session; rm -rf "$work"' EXIT
builder="$build/win/tools/quiz-builder.exe"
wine "$builder" page "Z:$root/samples/dessins" "Z:$work/dessins.html" >/dev/null
wine "$builder" page "Z:$work/ninety-six" "Z:$work/ninety-six.html" >/dev/null

python3 - "$root/tests/web/drive_page.js" "$work" "$rounds" <<'PYTHON'
import json
import re
import statistics
import subprocess
import sys
from pathlib import Path

driver, work, rounds = sys.argv[1], Path(sys.argv[2]), int(sys.argv[3])


def weight(page):
    text = page.read_text(encoding="utf-8")
    pictures = sum(len(uri) for uri in re.findall(r'"data:image/[^"]*"', text))
    return len(text.encode()), pictures


print(f"Quiz page in headless Chromium, {rounds} rounds, median (min - max)")
for name in ("dessins", "ninety-six"):
    page = work / f"{name}.html"
    pictures, ratings = [], []
    for _ in range(rounds):
        run = subprocess.run(["node", driver], input=json.dumps({"steps": [{"do": "timing", "page": str(page)}]}),
                             capture_output=True, text=True, check=True)
        timing = json.loads(run.stdout)["results"][0]
        pictures.append(timing["firstPictureMs"])
        ratings.append(timing["ratingMs"])
    total, picture_bytes = weight(page)
    print(f"{name}: first picture {statistics.median(pictures):.0f} ms ({min(pictures):.0f} - {max(pictures):.0f}), "
          f"rating {statistics.median(ratings) * 1000:.0f} us ({min(ratings) * 1000:.0f} - {max(ratings) * 1000:.0f}), "
          f"page {total / 1024:.0f} KB: code {(total - picture_bytes) / 1024:.0f} KB, pictures {picture_bytes / 1024:.0f} KB")
PYTHON
