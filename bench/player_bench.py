"""Start-up and navigation of the real player under Wine, beside their floors.
Run by bench/run-player.sh, which builds the programs and sets the paths."""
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


def timed_launches(probe_exe, program, until):
    times = []
    for _ in range(RUNS + 1):
        directory = Path(tempfile.mkdtemp(prefix="quiz-bench-"))
        copy = directory / Path(program).name
        shutil.copy(program, copy)
        probe = Probe(probe_exe)
        _, words = probe.ask("timed-launch", hexlify(windows_path(directory).encode()),
                             hexlify(windows_path(copy).encode()), until)
        times.append(float(words[0]))
        probe.close()  # ends the program
        shutil.rmtree(directory, ignore_errors=True)
    return times[1:]  # the first run warms Wine's caches


def navigation_times(probe_exe, program):
    directory = Path(tempfile.mkdtemp(prefix="quiz-bench-"))
    copy = directory / Path(program).name
    shutil.copy(program, copy)
    probe = Probe(probe_exe)
    probe.launch(copy, directory)
    main = probe.wait_window("WindowsApp")
    panel = next(w for p, w in probe.children(main.handle)
                 if p == main.handle and w.class_name == "#32770" and w.height != 49)
    next_button = next(w for p, w in probe.children(panel.handle) if w.id == 9905)
    times = [float(probe.ask("timed-send", hex(next_button.handle), BM_CLICK, 0, 0)[1][0]) for _ in range(RUNS + 1)]
    probe.close()
    shutil.rmtree(directory, ignore_errors=True)
    return times[1:]


def main():
    probe_exe, player, min_window, ninety_six, floor_exe = sys.argv[1:6]
    start = statistics.median(timed_launches(probe_exe, player, "picture"))
    start_floor = statistics.median(timed_launches(probe_exe, min_window, "window"))
    navigation = statistics.median(navigation_times(probe_exe, ninety_six))
    floor_out = subprocess.run(["wine", floor_exe, str(RUNS)], capture_output=True, text=True, check=True).stdout
    navigation_floor = float(floor_out.split()[1])
    print(f"medians of {RUNS} runs under Wine (ms)")
    print(f"{'':32}{'player':>10}{'floor':>10}{'difference':>12}{'ratio':>8}")
    print(f"{'start to first picture':32}{start:10.1f}{start_floor:10.1f}{start - start_floor:12.1f}"
          f"{start / start_floor:8.2f}")
    print(f"{'one --> (800 x 600 JPEG)':32}{navigation:10.1f}{navigation_floor:10.1f}"
          f"{navigation - navigation_floor:12.1f}{navigation / navigation_floor:8.2f}")
    print("goals: start-up within 100 ms of its floor; a navigation within 1.5 x its floor")


if __name__ == "__main__":
    main()
