#!/usr/bin/env bash
# Measures the quiz editor under Wine on a folder of 96 questions, each with
# its own 800 x 600 JPEG: opening it (from starting quiz-editor.exe with the
# folder on its command line until its window answers, beside a start with
# no quiz, sampled in turn), and the problems update after a keystroke (from
# the title's change until the problems list shows the builder's checks of
# the quiz in memory, which the editor runs in the background once the author
# pauses, less that pause). Prints figures; it is not a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
rounds="${ROUNDS:-7}"
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
for tree in release win; do
  configure_tree "$tree"
done
build_tree release
build_tree win quiz-editor probe

# The folder: the sample's drawings, each with a mark of its own.
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
bash "$root/bench/make-ninety-six-folder.sh" "$folder"

source "$root/scripts/display.sh"
source "$root/scripts/wine-session.sh"
start_private_display
trap 'stop_private_display; rm -rf "$folder"' EXIT
start_wine_session
trap 'stop_wine_session; stop_private_display; rm -rf "$folder"' EXIT

python3 - "$root/tests/e2e" "$build/win/tests/probe.exe" "$build/win/tools/quiz-editor.exe" "$folder" "$rounds" <<'PYTHON'
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1])
from harness import Probe, hexlify, windows_path  # noqa: E402

probe_exe, editor, folder, rounds = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
LVM_GETITEMCOUNT, TITLE, QUESTIONS, SUMMARY = 0x1004, 2001, 2030, 2041
CHECKING = "vérification en cours…"
CHECK_PAUSE = 300  # milliseconds the editor waits after a keystroke before it checks (tools/editor/problems.cpp)
probe = Probe(probe_exe)
directory = hexlify(windows_path(folder).encode())
program = hexlify(windows_path(editor).encode())
quiz = hexlify(('"' + windows_path(folder) + '"').encode("cp1252"))


def launch(*arguments):
    return float(probe.ask("timed-launch", directory, program, "window", *arguments)[1][0])


bare, opened, checked, checks = [], [], [], []
for _ in range(rounds):
    bare.append(launch())
    probe.ask("kill")
    probe.ask("exit", 10000)
    started = time.monotonic()
    opened.append(launch(quiz))
    main = probe.wait_window("QuizEditor")
    panel = next(w for p, w in probe.children(main.handle) if p == main.handle and w.class_name == "#32770")
    questions = next(w for p, w in probe.children(panel.handle) if w.id == QUESTIONS)
    count = probe.send(questions.handle, LVM_GETITEMCOUNT)
    if count != 96:
        sys.exit(f"the editor shows {count} questions, not 96")
    title = next(w for p, w in probe.children(panel.handle) if w.id == TITLE)
    summary = next(w for p, w in probe.children(panel.handle) if w.id == SUMMARY)
    while probe.text(summary.handle).decode("cp1252") == CHECKING:  # the pictures checked in the background
        time.sleep(0.05)
    checked.append((time.monotonic() - started) * 1000)
    for k in range(10):  # "|" is refused in a text: the summary changes each time
        text = b"Titre |" if k % 2 == 0 else b"Titre"
        checks.append(float(probe.ask("timed-set-text", hex(title.handle), hexlify(text), hex(summary.handle),
                                      10000)[1][0]) - CHECK_PAUSE)
    probe.ask("kill")
    probe.ask("exit", 10000)


def row(name, values):
    print(f"{name:<52} {statistics.median(values):9.1f} {min(values):9.1f} {max(values):9.1f}")


print(f"{'quiz-editor under Wine, milliseconds':<52} {'median':>9} {'min':>9} {'max':>9}")
row("start, no quiz", bare)
row("start with a folder of 96 questions (96 JPEGs)", opened)
row("opening the folder (the difference of medians)", [statistics.median(opened) - statistics.median(bare)])
row("start until every picture is checked (polled)", checked)
row("problems shown after a keystroke, past the 300 ms pause", checks)
probe.close()
PYTHON
