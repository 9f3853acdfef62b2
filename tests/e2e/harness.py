"""What the end-to-end tests share: the probe (a Win32 program under Wine that
starts the player and reads its windows), real X input through xdotool, and
screenshots of the Xvfb screen. Wine's virtual desktop is 1024 x 768 at the
screen's origin, so window rectangles are screenshot pixels."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768


def windows_path(path):
    """Wine maps the Unix root to drive Z:."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def hexlify(text_bytes):
    return text_bytes.hex() or "-"


def unhex(word):
    return b"" if word == "-" else bytes.fromhex(word)


class Window:
    """One line of the probe's window description."""

    def __init__(self, words):
        self.handle = int(words[0], 16)
        self.id = int(words[1])
        self.class_name = words[2]
        self.style = int(words[3], 16)
        self.ex_style = int(words[4], 16)
        self.left, self.top, self.right, self.bottom = (int(w) for w in words[5:9])
        self.client_width, self.client_height = int(words[9]), int(words[10])
        self.client_left, self.client_top = int(words[11]), int(words[12])
        self.visible = words[13] == "1"
        self.text = unhex(words[14])

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def __repr__(self):
        return f"<{self.class_name} id={self.id} {self.left},{self.top} {self.width}x{self.height} {self.text!r}>"


class ProbeError(Exception):
    pass


class Probe:
    def __init__(self, probe_exe):
        self.process = subprocess.Popen(["wine", str(probe_exe)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)

    def ask(self, *words):
        """Sends one command; returns (lines before the last, last line's words after ok)."""
        self.process.stdin.write((" ".join(str(w) for w in words) + "\n").encode())
        self.process.stdin.flush()
        lines = []
        while True:
            raw = self.process.stdout.readline()
            if not raw:
                raise ProbeError(f"probe ended during {words}")
            line = raw.decode("ascii").rstrip("\r\n")
            if line.startswith("ok") or line.startswith("err"):
                if line.startswith("err"):
                    raise ProbeError(f"{words}: {line}")
                return lines, line.split()[1:]
            lines.append(line)

    def launch(self, program, directory):
        return int(self.ask("launch", hexlify(windows_path(directory).encode()),
                            hexlify(windows_path(program).encode()))[1][0])

    def first_sight(self, program, directory, arguments):
        """Starts the program with its arguments; its first window's caption the moment it is visible."""
        return unhex(self.ask("first-sight", hexlify(windows_path(directory).encode()),
                              hexlify(windows_path(program).encode()), hexlify(arguments.encode("cp1252")))[1][0])

    def wait_window(self, class_name="*", timeout_ms=15000):
        return Window(self.ask("wait", class_name, timeout_ms)[1])

    def windows(self, class_name="*"):
        return [Window(line.split()[1:]) for line in self.ask("windows", class_name)[0]]

    def children(self, handle):
        """Every descendant of a window, as (parent handle, Window)."""
        result = []
        for line in self.ask("children", hex(handle))[0]:
            words = line.split()
            result.append((int(words[1]), Window(words[2:])))
        return result

    def info(self, handle):
        return Window(self.ask("info", hex(handle))[1])

    def text(self, handle):
        return unhex(self.ask("text", hex(handle))[1][0])

    def set_text(self, handle, text_bytes):
        self.ask("settext", hex(handle), hexlify(text_bytes))

    def post(self, handle, message, wparam=0, lparam=0):
        self.ask("post", hex(handle), message, wparam, lparam)

    def send(self, handle, message, wparam=0, lparam=0):
        return int(self.ask("send", hex(handle), message, wparam, lparam)[1][0])

    def redraw(self, handle):
        """Has the window and all its children drawn again, erased first."""
        self.ask("redraw", hex(handle))

    def move(self, handle, left, top, width, height):
        """Gives a top-level window a place and size, as a drag of its frame would."""
        self.ask("move", hex(handle), left, top, width, height)

    def focus(self):
        return int(self.ask("focus")[1][0])

    def wait_exit(self, timeout_ms=10000):
        return int(self.ask("exit", timeout_ms)[1][0])

    def resources(self):
        """The player's memory and GDI figures; "gdiTable" counts the live
        entries of its GDI handle table (-1 when unreadable), the only GDI
        count under Wine, whose GetGuiResources says 0 ("gdi", "user")."""
        return dict(w.split("=") for w in self.ask("resources")[1])

    def live_gdi_objects(self):
        return int(self.resources()["gdiTable"])

    def gdi_proof(self):
        """Proves in the probe's own process that the GDI table count follows
        objects made and deleted: before, with and after the new objects, and
        how many were made. Raises ProbeError when it does not."""
        return {k: int(v) for k, v in (w.split("=") for w in self.ask("gdi-proof")[1])}

    def hold(self, path):
        """Opens a file without sharing and keeps it open, as another program can."""
        self.ask("hold", hexlify(windows_path(path).encode()))

    def short_path(self, windows_name):
        """The 8.3 spelling of an existing Windows path."""
        return unhex(self.ask("short-path", hexlify(windows_name.encode()))[1][0]).decode("cp1252")

    def foreground(self):
        """(process id, Window) of the window in the foreground, whichever program's."""
        words = self.ask("foreground")[1]
        return int(words[0]), Window(words[1:])

    def cover(self):
        """Puts a window of the probe's own in the foreground."""
        return Window(self.ask("cover")[1])

    def windows_any(self, class_name):
        """The visible top-level windows of that class, of every process."""
        return [Window(line.split()[1:]) for line in self.ask("windows-any", class_name)[0]]

    def release(self):
        self.ask("release")

    def close(self):
        try:
            self.ask("kill")
        except ProbeError:
            pass
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.close()
        except OSError:
            pass
        self.process.wait(timeout=20)
        self.process.stdout.close()


def screenshot():
    """The whole screen as (width, height, rgb bytes)."""
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return Screenshot(raw)


class Screenshot:
    def __init__(self, raw):
        self.raw = raw

    def pixel(self, x, y):
        i = (y * SCREEN_WIDTH + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, colour, left, top, right, bottom):
        return sum(1 for y in range(top, bottom) for x in range(left, right) if self.pixel(x, y) == colour)

    def save(self, path):
        subprocess.run(["convert", "-size", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", "-depth", "8", "rgb:-", str(path)],
                       input=self.raw, check=True)


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def click(x, y, repeat=1):
    xdotool("mousemove", x, y)
    time.sleep(0.1)
    xdotool("click", "--repeat", repeat, "--delay", 80, 1)


def settle(seconds=0.4):
    time.sleep(seconds)


def wine_reg_add(key, value, data):
    """Sets a value (None: the key's default value) in the test prefix's registry."""
    which = ["/ve"] if value is None else ["/v", value]
    subprocess.run(["wine", "reg", "add", key, *which, "/d", data, "/f"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class PlayerTest(unittest.TestCase):
    """Starts the probe once per test class; each test gets a fresh directory."""

    player = Path(os.environ.get("QUIZ_PLAYER", ""))
    probe_exe = Path(os.environ.get("QUIZ_PROBE", ""))

    def setUp(self):
        self.directory = Path(tempfile.mkdtemp(prefix="quiz-e2e-"))
        self.probe = Probe(self.probe_exe)

    def tearDown(self):
        self.probe.close()
        if self._outcome_ok():
            shutil.rmtree(self.directory, ignore_errors=True)
        else:
            print(f"kept {self.directory} for a look")

    def _outcome_ok(self):
        outcome = getattr(self, "_outcome", None)
        errors = getattr(outcome, "errors", None) or []
        result = getattr(outcome, "result", None)
        if result is not None and hasattr(result, "failures"):
            return not any(t is self for t, _ in result.failures + result.errors)
        return not any(exc for _, exc in errors)

    def start_player(self, player=None):
        program = Path(player or self.player)
        copy = self.directory / program.name
        shutil.copy(program, copy)
        self.probe.launch(copy, self.directory)
        return self.probe.wait_window("WindowsApp")

    def child_by_id(self, parent_handle, control_id):
        for parent, window in self.probe.children(parent_handle):
            if parent == parent_handle and window.id == control_id:
                return window
        self.fail(f"no control {control_id} in {parent_handle:#x}")
