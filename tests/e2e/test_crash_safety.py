"""A save survives the player being killed at any moment: the real player
under Wine saves again and again while its Unix process gets SIGKILL at a
random moment, many times over in the same directory. After each kill the
answers file holds either the last save that returned or the save that was
under way, whole, and nothing else lies in the directory but, at most, the
save's one temporary file, which the next start removes (after reading its
whole lines when it is the only copy: no answers file yet).

A save counts as done only once the message that asked for it has returned
(SendMessage through the probe); a posted message followed by others would
not prove that the save ran."""
import os
import random
import shutil
import signal
import threading
import time
import unittest

from harness import PlayerTest, ProbeError, windows_path
from test_question_panel import ANSWERS_FILE, IDC_ANSWER, IDC_LIST, IDC_NEXT, PLAYABLE, QUESTIONS

TEMPORARY_FILE = ANSWERS_FILE + ".tmp"
IDC_SAVE_BUTTON = 27  # "Sauver" in the header panel: stores the answer box, then saves
WM_CLOSE, WM_KEYUP, BM_CLICK = 0x0010, 0x0101, 0x00F5
CB_GETCOUNT, CB_GETCURSEL = 0x0146, 0x0147
VK_F2, KEY_UP_LPARAM = 0x71, 0xC0000001  # a key-up: repeat count 1, previous state down, transition up

CYCLES = 120
# Each kill comes a random 0-150 ms into the saves; every other one then also
# waits for a save's message to leave and comes up to 3 ms after it, inside the save.
KILL_WITHIN_SECONDS = 0.150
AIM_WITHIN_SECONDS = 0.003
LONGEST_ANSWER = 240  # under the answer box's 259 characters


def file_bytes(slots):
    """The answers file the player writes for this table: one line per question, CR LF each."""
    return b"".join(slot + b"\r\n" for slot in slots)


def short(content):
    """A file's content in a failure message: its size and how it begins and ends."""
    if content is None:
        return "no file"
    return f"{len(content)} bytes {content[:24]!r}...{content[-12:]!r}"


def whole_lines(content):
    """The table a start reads from a save's temporary file cut short: its
    lines ended by CR LF, the rest of the questions empty."""
    slots = content[:content.rfind(b"\r\n") + 2].split(b"\r\n")[:-1] if b"\r\n" in content else []
    return (slots + [b""] * QUESTIONS)[:QUESTIONS]


def read_or_none(path):
    try:
        return path.read_bytes()
    except FileNotFoundError:
        return None


class Saver(threading.Thread):
    """Sends saves back to back, each with a new answer, until the player dies.

    `acknowledged` is the table of the last save whose message returned (None
    before the first); `in_flight` the table of the save last asked for,
    which may or may not have reached the disk: it is set before the save's
    message leaves, `acknowledged` only once that message has returned."""

    def __init__(self, probe, controls, slots, on_disk, cycle, rng):
        super().__init__(daemon=True)
        self.probe, self.rng, self.cycle = probe, rng, cycle
        self.box = controls[IDC_ANSWER]
        self.next_button = controls[IDC_NEXT]
        self.save_button = controls[IDC_SAVE_BUTTON]
        self.slots = list(slots)  # what the player holds, as read at its start
        self.current = 0
        self.acknowledged = list(slots) if on_disk else None
        self.in_flight = None
        self.saving = threading.Event()  # a save's message is on its way or being served
        self.saves = 0
        self.kill_sent = threading.Event()
        self.failure = None

    def new_answer(self):
        tail = "".join(self.rng.choice("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                       for _ in range(self.rng.randint(0, LONGEST_ANSWER)))
        return f"{self.cycle}-{self.saves}-{tail}".encode("ascii")

    def save_once(self):
        answer = self.new_answer()
        self.probe.set_text(self.box, answer)
        table = list(self.slots)
        table[self.current] = answer
        if self.rng.random() < 0.25:
            # "-->" stores the box into the current question and shows the next
            # one; F2 then saves what is stored.
            self.probe.send(self.next_button, BM_CLICK)
            self.slots = table
            self.current = (self.current + 1) % len(table)
            self.in_flight = table
            self.saving.set()
            self.probe.send(self.box, WM_KEYUP, VK_F2, KEY_UP_LPARAM)
        else:
            self.in_flight = table
            self.saving.set()
            self.probe.send(self.save_button, BM_CLICK)
            self.slots = table
        self.saving.clear()
        self.acknowledged = table
        self.saves += 1

    def run(self):
        try:
            while True:
                self.save_once()
        except ProbeError as error:
            if not self.kill_sent.is_set():
                self.failure = f"the player stopped answering before it was killed: {error}"
        except Exception as error:  # reported by the main thread
            self.failure = repr(error)


class CrashSafety(PlayerTest):
    player = PLAYABLE

    def setUp(self):
        super().setUp()
        self.program = self.directory / os.path.basename(self.player)
        shutil.copy(self.player, self.program)
        self.answers = self.directory / ANSWERS_FILE
        self.temporary = self.directory / TEMPORARY_FILE

    def start(self):
        """Starts the copied player; returns its controls by id, both panels together."""
        self.probe.launch(self.program, self.directory)
        main = self.probe.wait_window("WindowsApp")
        panels = [w for p, w in self.probe.children(main.handle) if p == main.handle and w.class_name == "#32770"]
        controls = {}
        for panel in panels:
            controls.update({w.id: w.handle for p, w in self.probe.children(panel.handle) if p == panel.handle})
        for control_id in (IDC_ANSWER, IDC_NEXT, IDC_LIST, IDC_SAVE_BUTTON):
            self.assertIn(control_id, controls)
        return main, controls

    def unix_processes_of_player(self):
        """The Unix processes running the copied executable: Wine gives each
        the Windows path of its program as its first argument."""
        wanted = windows_path(self.program).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    arguments = f.read().split(b"\0")
            except OSError:
                continue
            if arguments and arguments[0] == wanted:
                found.append(int(entry))
        return found

    def wait_gone(self, pid, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        return
            except OSError:
                return
            time.sleep(0.01)
        self.fail(f"the killed player's process {pid} is still there")

    def check_start(self, controls, slots, on_disk, where):
        """The start removed the temporary file, left the answers file as it
        was and shows what it read: the first question with its answer."""
        self.assertFalse(self.temporary.exists(), f"{where}: the start removes the temporary file of a cut save")
        self.assertEqual(on_disk, read_or_none(self.answers), f"{where}: the start leaves the answers file as it is")
        self.assertEqual(QUESTIONS, self.probe.send(controls[IDC_LIST], CB_GETCOUNT), where)
        self.assertEqual(0, self.probe.send(controls[IDC_LIST], CB_GETCURSEL), where)
        self.assertEqual(slots[0], self.probe.text(controls[IDC_ANSWER]), f"{where}: the first answer as read")

    def check_after_kill(self, saver, where):
        """What the kill left. Returns the table the answers file holds, its
        bytes, which save it was, and the temporary file's bytes (None when
        there is none)."""
        names = sorted(os.listdir(self.directory))
        extra = [n for n in names if n not in (self.program.name, ANSWERS_FILE, TEMPORARY_FILE)]
        self.assertEqual([], extra, f"{where}: a save leaves no other file")
        found = read_or_none(self.answers)
        acknowledged = file_bytes(saver.acknowledged) if saver.acknowledged is not None else None
        in_flight = file_bytes(saver.in_flight) if saver.in_flight is not None else None
        self.assertTrue(found in (acknowledged, in_flight),
                        f"{where}: the answers file is the last save that returned or the one under way, whole; "
                        f"found {short(found)}, last returned {short(acknowledged)}, under way {short(in_flight)}")
        leftover = read_or_none(self.temporary)
        if leftover is not None:
            self.assertIsNotNone(in_flight, f"{where}: a temporary file without a save")
            self.assertTrue(in_flight.startswith(leftover),
                            f"{where}: the temporary file {short(leftover)} is not the start of the save under way")
        if found == acknowledged:
            if found is not None:
                table = list(saver.acknowledged)
            else:  # no answers file yet: the next start reads the temporary file, if any
                table = whole_lines(leftover) if leftover is not None else [b""] * QUESTIONS
            return table, found, "acknowledged", leftover
        return list(saver.in_flight), found, "in flight", leftover

    def test_kills_during_saves_leave_a_whole_file_and_no_litter(self):
        seed = int(os.environ.get("QUIZ_CRASH_SEED", time.time_ns() % 1_000_000))
        rng = random.Random(seed)
        print(f"seed {seed} (QUIZ_CRASH_SEED sets it)")
        figures = {"acknowledged": 0, "in flight": 0}
        kills_in_save = leftovers = saves = 0
        slots, on_disk = [b""] * QUESTIONS, None
        begin = time.monotonic()
        for cycle in range(CYCLES):
            where = f"cycle {cycle}"
            _, controls = self.start()
            self.check_start(controls, slots, on_disk, where)
            pids = self.unix_processes_of_player()
            self.assertEqual(1, len(pids), f"{where}: one Unix process runs the player")
            saver = Saver(self.probe, controls, slots, on_disk is not None, cycle, random.Random(rng.random()))
            saver.start()
            time.sleep(rng.uniform(0, KILL_WITHIN_SECONDS))
            if cycle % 2:
                saver.saving.wait(5)
                time.sleep(rng.uniform(0, AIM_WITHIN_SECONDS))
            saver.kill_sent.set()
            in_save = saver.saving.is_set()
            os.kill(pids[0], signal.SIGKILL)
            saver.join(30)
            self.assertFalse(saver.is_alive(), f"{where}: the probe's message returns once the player is dead")
            self.assertIsNone(saver.failure, where)
            self.probe.wait_exit(10000)
            self.wait_gone(pids[0])
            slots, on_disk, which, leftover = self.check_after_kill(saver, where)
            figures[which] += 1
            kills_in_save += in_save
            leftovers += leftover is not None
            saves += saver.saves
        elapsed = time.monotonic() - begin

        # After all of that, a start reads the last file, a save works and
        # tells of no failure, and closing saves the same answers and leaves
        # no temporary file.
        main, controls = self.start()
        self.check_start(controls, slots, on_disk, "after the last kill")
        self.probe.set_text(controls[IDC_ANSWER], b"last")
        self.probe.send(controls[IDC_SAVE_BUTTON], BM_CLICK)
        self.assertEqual([], self.probe.windows("#32770"), "no message box: the save went well")
        slots[0] = b"last"
        self.assertEqual(file_bytes(slots), self.answers.read_bytes())
        self.probe.post(main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(file_bytes(slots), self.answers.read_bytes())
        self.assertEqual(sorted([self.program.name, ANSWERS_FILE]), sorted(os.listdir(self.directory)))

        print(f"{CYCLES} cycles, {CYCLES} kills, {saves} saves acknowledged; "
              f"{kills_in_save} kills while a save's message was on its way; the file held "
              f"the save under way after {figures['in flight']} kills, the last acknowledged one after "
              f"{figures['acknowledged']}; {leftovers} kills left the temporary file; {elapsed:.1f} s")


if __name__ == "__main__":
    unittest.main()
