"""Start-up and navigation of the real player under Wine, beside their floors.
Run by bench/run-player.sh, which builds the programs and sets the paths.

The machine's speed drifts over a run (other work on the host, frequency
changes), so the samples are taken in turn: each round starts the player and
then its floor, or clicks "-->" once and then times the floor's decode and fit
once. The difference and the ratio are the medians of the rounds' own pairs."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
from harness import Probe, hexlify, windows_path  # noqa: E402

RUNS = int(os.environ.get("QUIZ_BENCH_RUNS", "20"))
BM_CLICK = 0x00F5


def timed_launch(probe_exe, program, until):
    """Milliseconds from starting a fresh copy of the program until it shows
    its first picture ("picture") or a window that answers messages ("window")."""
    directory = Path(tempfile.mkdtemp(prefix="quiz-bench-"))
    copy = directory / Path(program).name
    shutil.copy(program, copy)
    probe = Probe(probe_exe)
    try:
        _, words = probe.ask("timed-launch", hexlify(windows_path(directory).encode()),
                             hexlify(windows_path(copy).encode()), until)
        return float(words[0])
    finally:
        probe.close()  # ends the program
        shutil.rmtree(directory, ignore_errors=True)


def start_up_rounds(probe_exe, player, min_window, bare_player):
    rounds = []
    for _ in range(RUNS + 1):
        rounds.append((timed_launch(probe_exe, player, "picture"), timed_launch(probe_exe, min_window, "window"),
                       timed_launch(probe_exe, bare_player, "window")))
    return rounds[1:]  # the first round warms Wine's caches


def navigation_rounds(probe_exe, program, floor_exe):
    directory = Path(tempfile.mkdtemp(prefix="quiz-bench-"))
    copy = directory / Path(program).name
    shutil.copy(program, copy)
    probe = Probe(probe_exe)
    floor = subprocess.Popen(["wine", floor_exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        probe.launch(copy, directory)
        main = probe.wait_window("WindowsApp")
        panel = next(w for p, w in probe.children(main.handle)
                     if p == main.handle and w.class_name == "#32770" and w.height != 49)
        next_button = next(w for p, w in probe.children(panel.handle) if w.id == 9905)
        rounds = []
        for _ in range(RUNS + 1):
            click = float(probe.ask("timed-send", hex(next_button.handle), BM_CLICK, 0, 0)[1][0])
            floor.stdin.write("run\n")
            floor.stdin.flush()
            rounds.append((click, float(floor.stdout.readline())))
        return rounds[1:]
    finally:
        floor.stdin.close()
        floor.wait()
        probe.close()
        shutil.rmtree(directory, ignore_errors=True)


def row(label, pairs):
    player = statistics.median(p for p, _ in pairs)
    floor = statistics.median(f for _, f in pairs)
    difference = statistics.median(p - f for p, f in pairs)
    ratio = statistics.median(p / f for p, f in pairs)
    print(f"{label:34}{player:10.1f}{floor:10.1f}{difference:12.1f}{ratio:8.2f}")


def main():
    probe_exe, player, min_window, ninety_six, floor_exe, bare_player = sys.argv[1:7]
    start = start_up_rounds(probe_exe, player, min_window, bare_player)
    navigation = navigation_rounds(probe_exe, ninety_six, floor_exe)
    print(f"medians of {RUNS} rounds under Wine (ms); difference and ratio are medians of each round's pair")
    print(f"{'':34}{'player':>10}{'floor':>10}{'difference':>12}{'ratio':>8}")
    row("start to first picture", [(p, f) for p, f, _ in start])
    row("  the same player, no picture", [(b, f) for _, f, b in start])
    row("one --> (800 x 600 JPEG)", navigation)
    print("floors: a minimal window program, shown and answering messages; the picture decode and fit alone")
    print("goals: start-up within 100 ms of its floor; a navigation within 1.5 x its floor")


if __name__ == "__main__":
    main()
