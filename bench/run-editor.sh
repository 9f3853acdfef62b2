#!/usr/bin/env bash
# Measures the quiz editor under Wine on two folders of 96 questions, each
# question with its own 800 x 600 JPEG: the sample's drawings, each marked
# (small files), and photo-like pictures of about 180 KB (bench/photo-quiz.sh).
# For each: opening it (from starting quiz-editor.exe with the folder on its
# command line until its window answers with its 96 rows), until every
# picture is checked, and the problems update after a keystroke (from the
# title's change until the problems list shows the builder's checks of the
# quiz in memory, which the editor runs in the background once the author
# pauses, less that pause: its summary says the new count and the list has
# been drawn again). Beside them, sampled in turn: the editor started with no
# quiz, and a bare Win32 window (bench/windows/min_window.cpp), the
# platform's floor. The keystrokes' figure is also given as the median of the
# rounds' medians, with the lowest and highest round, which a few slow
# keystrokes under load do not move. QUIZ_EDITOR_EXE measures another
# quiz-editor.exe in place of the tree's (two builds compared under the same
# load). Prints figures; it is not a test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUIZ_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
rounds="${ROUNDS:-7}"
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
build_windows_tree quiz-editor probe min_window

# The drawings' folder: the sample's drawings, each with a mark of its own, so no two pictures are alike.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/dessins"
mkdir "$folder"
bash "$root/bench/make-ninety-six-folder.sh" "$folder"
photos="$work/photos"
bash "$root/bench/photo-quiz.sh" "$photos" 96

source "$root/scripts/display.sh"
source "$root/scripts/wine-session.sh"
start_private_display
trap 'stop_private_display; rm -rf "$work"' EXIT
start_wine_session
trap 'stop_wine_session; stop_private_display; rm -rf "$work"' EXIT

python3 - "$root/tests/e2e" "$build/win/tests/probe.exe" "${QUIZ_EDITOR_EXE:-$build/win/tools/quiz-editor.exe}" \
  "$build/win/bench/windows/min_window.exe" "$rounds" "$folder" "$photos" <<'PYTHON'
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1])
from harness import Probe, hexlify, windows_path  # noqa: E402

probe_exe, editor, floor, rounds = sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
folders = {"drawings": sys.argv[6], "photos": sys.argv[7]}
LVM_GETITEMCOUNT, TITLE, QUESTIONS, PROBLEMS, SUMMARY = 0x1004, 2001, 2030, 2040, 2041
CHECKING = "vérification en cours…"
CHECK_PAUSE = 300  # milliseconds the editor waits after a keystroke before it checks (tools/editor/problems.cpp)
probe = Probe(probe_exe)
directory = hexlify(windows_path(folders["drawings"]).encode())


def launch(program, *arguments):
    return float(probe.ask("timed-launch", directory, hexlify(windows_path(program).encode()), "window",
                           *arguments)[1][0])


def close():
    probe.ask("kill")
    probe.ask("exit", 10000)


def opened_folder(folder, figures):
    """One start with the folder: until the window answers, until its pictures are checked, and ten keystrokes."""
    started = time.monotonic()
    figures["opened"].append(launch(editor, hexlify(('"' + windows_path(folder) + '"').encode("cp1252"))))
    main = probe.wait_window("QuizEditor")
    panel = next(w for p, w in probe.children(main.handle) if p == main.handle and w.class_name == "#32770")
    questions = next(w for p, w in probe.children(panel.handle) if w.id == QUESTIONS)
    count = probe.send(questions.handle, LVM_GETITEMCOUNT)
    if count != 96:
        sys.exit(f"the editor shows {count} questions, not 96")
    figures["shown"].append((time.monotonic() - started) * 1000)
    title = next(w for p, w in probe.children(panel.handle) if w.id == TITLE)
    summary = next(w for p, w in probe.children(panel.handle) if w.id == SUMMARY)
    problems = next(w for p, w in probe.children(panel.handle) if w.id == PROBLEMS)
    while probe.text(summary.handle).decode("cp1252") == CHECKING:  # the pictures checked in the background
        time.sleep(0.05)
    figures["checked"].append((time.monotonic() - started) * 1000)
    checks = []
    for k in range(10):  # "|" is refused in a text: the summary changes each time
        text = b"Titre |" if k % 2 == 0 else b"Titre"
        checks.append(float(probe.ask("timed-set-text", hex(title.handle), hexlify(text), hex(summary.handle), 10000,
                                      hex(problems.handle))[1][0]) - CHECK_PAUSE)
    figures["checks"] += checks
    figures["round checks"].append(statistics.median(checks))
    close()


floors, bare = [], []
figures = {name: {"opened": [], "shown": [], "checked": [], "checks": [], "round checks": []} for name in folders}
for _ in range(rounds):
    floors.append(launch(floor))
    close()
    bare.append(launch(editor))
    close()
    for name, folder in folders.items():
        opened_folder(folder, figures[name])


def row(name, values):
    print(f"{name:<60} {statistics.median(values):9.1f} {min(values):9.1f} {max(values):9.1f}")


print(f"{'quiz-editor under Wine, milliseconds':<60} {'median':>9} {'min':>9} {'max':>9}")
row("a bare Win32 window's start (the platform's floor)", floors)
row("start, no quiz", bare)
for name, label in (("drawings", "96 drawings (small JPEGs)"), ("photos", "96 photos (800 x 600 JPEGs, 180 KB)")):
    f = figures[name]
    row(f"start with {label}", f["opened"])
    row("  opening the folder (the difference of medians)", [statistics.median(f["opened"]) - statistics.median(bare)])
    row("  start until the list holds its 96 rows (polled)", f["shown"])
    row("  start until every picture is checked (polled)", f["checked"])
    row("  problems shown after a keystroke, past the 300 ms pause", f["checks"])
    row("    the same, median of the rounds' medians", f["round checks"])
probe.close()
PYTHON
