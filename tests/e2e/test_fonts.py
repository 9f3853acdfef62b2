"""The player's texts in the fonts its header was drawn for, under Wine: the
test prefix has Tahoma, so the GUI font is Tahoma and " Code :" and the
version line are drawn whole. Then the quiz builder's warnings about texts
too wide for the header: what a warning says stays visible is what the real
player shows, pixel for pixel, and the wrapper gives a prefix it makes
Tahoma too."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import test_question_panel as panel
from harness import PlayerTest, screenshot, settle, windows_path
from test_builder import run_builder

FONT_PROBE = os.environ.get("QUIZ_FONT_PROBE", "")
BUILDER = os.environ.get("QUIZ_BUILDER", "")
SOURCE = Path(__file__).resolve().parents[2]
FIT_FOLDER = SOURCE / "tests" / "builder_fixtures" / "texts_too_wide"
WRAPPER = SOURCE / "tools" / "quiz-builder"

IDC_TITLE, IDC_AUTHOR, IDC_EXPLANATION, IDC_CODE_LABEL, IDC_STATUS_LABEL = 29, 26, 28, 31, 8000
EM_GETMARGINS = 0x00D4
HEADER_BLUE = (128, 128, 255)
STATUS_GREY = (212, 208, 200)
CODE_LABEL = b" Code :"
VERSION_TEXT = "Réalisé avec la version 2.2".encode("cp1252")

WARNING = re.compile(r"(le titre|le nom de l'auteur|l'explication|l'adresse du lien|le code pour (\d+) bonnes? réponses?)"
                     r" « (.*?) » ne tient pas dans le lecteur : (.*?) ; on n'en verra que « (.*?) »"
                     r" \(mesuré avec les polices de cet ordinateur : (.*?)\)$")


def font_probe(*texts):
    """The GUI font's face and line height, the title font's, and the width of each text in the GUI font."""
    run = subprocess.run(["wine", FONT_PROBE], input=b"".join(t + b"\n" for t in texts), capture_output=True,
                         check=True, timeout=120)
    lines = run.stdout.decode("ascii").splitlines()
    fields = dict(line.split(" ", 1) for line in lines[:4])
    return fields, [int(w) for w in lines[4:]]


def builder_lines(run):
    """The builder's messages as text: UTF-8, or code page 1252 when redirected without asking for UTF-8."""
    raw = run.stdout + run.stderr
    try:
        return raw.decode("utf-8").splitlines()
    except UnicodeDecodeError:
        return raw.decode("cp1252").splitlines()


def fit_warnings(lines):
    """{what: (text, measure, visible, face)} for every warning about a text that does not fit."""
    found = {}
    for line in lines:
        match = WARNING.search(line)
        if match:
            what = "code %s" % match.group(2) if match.group(2) else match.group(1)
            found[what] = match.group(3, 4, 5, 6)
    return found


def crop(shot, window, rows, others=()):
    """The pixels of the first `rows` rows of the window's client area, but for
    those under another window (the explanation's top rows lie under the title's
    bottom ones, whose descenders either may paint)."""
    def covered(x, y):
        return any(o.left <= x < o.right and o.top <= y < o.bottom for o in others)
    return [shot.pixel(x, y) for y in range(window.client_top, window.client_top + rows)
            for x in range(window.client_left, window.client_left + window.client_width) if not covered(x, y)]


class GuiFont(PlayerTest):
    def test_the_gui_font_is_tahoma_and_the_labels_are_drawn_whole(self):
        fonts, (code, version) = font_probe(CODE_LABEL, VERSION_TEXT)
        self.assertEqual("Tahoma", fonts["face"])
        main = self.start_player()
        settle()
        header = next(w for p, w in self.probe.children(main.handle) if p == main.handle and w.height == 49)
        label = self.child_by_id(header.handle, IDC_CODE_LABEL)
        status = self.child_by_id(main.handle, IDC_STATUS_LABEL)
        self.assertLessEqual(code, label.client_width)
        self.assertLessEqual(version, status.client_width)
        shot = screenshot()
        shot.save(self.directory / "labels.png")
        # Each label shows its text on its one line, the last character too: it
        # looks otherwise with that character left out. A text too wide for the
        # label wraps, and its end, on a line below the label, is not seen.
        for window, background in ((label, HEADER_BLUE), (status, STATUS_GREY)):
            text = self.probe.text(window.handle)
            with self.subTest(text=text):
                drawn = crop(shot, window, window.client_height)
                self.assertTrue(any(pixel != background for pixel in drawn), "the label is drawn")
                self.probe.set_text(window.handle, text[:-1])
                settle(0.3)
                self.assertTrue(drawn != crop(screenshot(), window, window.client_height),
                                f"the last character of {text!r} is seen")
                self.probe.set_text(window.handle, text)
                settle(0.3)


class BuilderWarnings(panel.PanelTest):
    """A folder whose title, author, explanation and codes are too wide for the header."""

    def build_fixture(self):
        target = self.directory / "construit" / "trop_large.exe"
        target.parent.mkdir()
        run = run_builder("build", windows_path(FIT_FOLDER), windows_path(target))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return target, fit_warnings(builder_lines(run))

    def assert_shows_only(self, shot_before, window, visible, rows):
        """The window, showing its full text in `shot_before`, looks the same with only
        `visible` as its text, and not the same without the last character of it."""
        full = self.probe.text(window.handle)
        others = [w for w in self.header_controls.values() if w.handle != window.handle]
        before = crop(shot_before, window, rows, others)
        self.probe.set_text(window.handle, visible)
        settle(0.3)
        self.assertTrue(before == crop(screenshot(), window, rows, others), f"{full!r} shows as {visible!r}")
        self.probe.set_text(window.handle, visible[:-1])
        settle(0.3)
        self.assertTrue(before != crop(screenshot(), window, rows, others),
                        f"the last character of {visible!r} is seen")
        self.probe.set_text(window.handle, full)
        settle(0.3)

    def test_a_warned_text_shows_in_the_player_as_the_warning_says(self):
        self.player, warnings = self.build_fixture()
        self.assertEqual({"le titre", "le nom de l'auteur", "l'explication", "l'adresse du lien", "code 2", "code 3",
                          "code 4"}, set(warnings))
        fonts, (bronze, jade) = font_probe(b"BRONZE-1", b"JADE-789")
        for what in ("le nom de l'auteur", "l'explication", "code 2", "code 3", "code 4"):
            self.assertEqual(fonts["face"], warnings[what][3], what)
        self.assertEqual(fonts["title"], warnings["le titre"][3])

        self.open_quiz()
        title = self.header_controls[IDC_TITLE]
        author = self.header_controls[IDC_AUTHOR]
        explanation = self.header_controls[IDC_EXPLANATION]
        field = self.header_controls[panel.IDC_CODE_FIELD]
        # The room each warning names is the control's, less an edit's margins.
        margins = self.probe.send(field.handle, EM_GETMARGINS)
        room = field.client_width - (margins & 0xFFFF) - (margins >> 16)
        self.assertIn(f"là où le lecteur en a {title.client_width} ", warnings["le titre"][1])
        self.assertIn(f"là où le lecteur en a {author.client_width} ", warnings["le nom de l'auteur"][1])
        self.assertIn("il faudrait 3 lignes là où le lecteur en a 2", warnings["l'explication"][1])
        self.assertEqual(f"il faudrait {bronze} pixels de large là où le lecteur en a {room} ({bronze - room} de trop)",
                         warnings["code 3"][1])
        self.assertLessEqual(jade, room, "JADE-789 fits, and is not warned of")

        # Only the lines that the static shows whole are compared.
        shot = screenshot()
        shot.save(self.directory / "header.png")
        gui_line, title_line = int(fonts["height"]), int(fonts["title-height"])
        for what, window, rows in (("le titre", title, title_line * (title.client_height // title_line)),
                                   ("le nom de l'auteur", author, gui_line * (author.client_height // gui_line)),
                                   ("l'explication", explanation,
                                    gui_line * (explanation.client_height // gui_line))):
            with self.subTest(text=what):
                self.assertEqual(self.probe.text(window.handle), warnings[what][0].encode("cp1252"))
                self.assert_shows_only(shot, window, warnings[what][2].encode("cp1252"), rows)

        # The codes as the player shows them once earned: the first fits whole,
        # the third (BRONZE-1) shows as the warning says.
        self.type_answer("un")
        self.assertEqual((b" 1 / 4", b"JADE-789"), self.score())
        shot = screenshot()
        self.assert_shows_only(shot, field, b"JADE-789", field.client_height)
        for answer in ("deux", "trois"):
            self.click_control(panel.IDC_NEXT)
            self.type_answer(answer)
        self.assertEqual((b" 3 / 4", b"BRONZE-1"), self.score())
        self.assertEqual("BRONZE-", warnings["code 3"][2])
        shot = screenshot()
        shot.save(self.directory / "bronze.png")
        self.assert_shows_only(shot, field, b"BRONZE-", field.client_height)


class SharedRows(panel.PanelTest):
    """The title's label reaches two rows into the explanation's. The accent of
    the sample's "Écrivez" lies in those rows, and so do a title's descenders:
    both are seen, whichever of the two labels painted last."""

    def band(self, shot):
        """The pixels of the shared rows that are not the header's blue, by place in the band."""
        title, explanation = self.header_controls[IDC_TITLE], self.header_controls[IDC_EXPLANATION]
        left, right = max(title.left, explanation.left), min(title.right, explanation.right)
        top, bottom = explanation.top, title.bottom
        return {(x - left, y - top) for y in range(top, bottom) for x in range(left, right)
                if shot.pixel(x, y) != HEADER_BLUE}

    def band_without(self, control_id):
        """The band with one of the two labels out of the header: what the other alone draws there."""
        window = self.header_controls[control_id]
        x, y = window.left - self.header.client_left, window.top - self.header.client_top
        self.probe.move(window.handle, x, -100, window.width, window.height)
        self.probe.redraw(self.header.handle)
        settle()
        drawn = self.band(screenshot())
        self.probe.move(window.handle, x, y, window.width, window.height)
        self.probe.redraw(self.header.handle)
        settle()
        return drawn

    def test_the_accents_of_the_explanation_and_the_descenders_of_the_title_are_both_seen(self):
        target = self.directory / "construit" / "dessins.exe"
        target.parent.mkdir()
        run = run_builder("build", windows_path(SOURCE / "samples" / "dessins"), windows_path(target))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.player = target
        self.open_quiz()
        title, explanation = self.header_controls[IDC_TITLE], self.header_controls[IDC_EXPLANATION]
        text = self.probe.text(explanation.handle)
        self.assertTrue(text.startswith("Écrivez".encode("cp1252")), text)
        first = screenshot()
        first.save(self.directory / "header.png")

        accents = self.band_without(IDC_TITLE)
        _, (capital,) = font_probe("É".encode("cp1252"))
        self.assertTrue(any(x < capital for x, _ in accents), f"the accent of É is drawn above the E: {accents}")
        # "Les dessins" has no ink in the explanation's rows: the player shows the accent.
        self.assertEqual(accents, self.band(first), "the sample's header as the player first shows it")

        self.probe.set_text(title.handle, b"Jeux gypsy")
        settle()
        descenders = self.band_without(IDC_EXPLANATION)
        self.assertTrue(descenders, "the descenders of J, g, y and p reach the explanation's rows")
        self.assertLess(descenders, accents | descenders, "the accent is not where a descender is")
        for order, repaint in (("the header drawn again", lambda: self.probe.redraw(self.header.handle)),
                               ("the title drawn last", lambda: self.probe.set_text(title.handle, b"Jeux gypsy")),
                               ("the explanation drawn last", lambda: self.probe.set_text(explanation.handle, text))):
            with self.subTest(order=order):
                repaint()
                settle()
                self.assertEqual(accents | descenders, self.band(screenshot()))


class WrapperPrefix(unittest.TestCase):
    """tools/quiz-builder, the Linux wrapper, in a Wine prefix of its own."""

    def setUp(self):
        self.directory = Path(tempfile.mkdtemp(prefix="quiz-fonts-"))
        self.prefix = self.directory / "prefixe"
        self.environment = dict(os.environ, WINEPREFIX=str(self.prefix), QUIZ_BUILDER_EXE=BUILDER)

    def tearDown(self):
        # The prefix's own server ends with its last process.
        subprocess.run(["wineserver", "-w"], env=self.environment, timeout=120)
        shutil.rmtree(self.directory, ignore_errors=True)

    def build(self, name):
        run = subprocess.run([str(WRAPPER), "build", str(SOURCE / "samples" / "dessins"), str(self.directory / name)],
                             env=self.environment, capture_output=True, timeout=600)
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return run.stderr.decode("utf-8"), fit_warnings(run.stdout.decode("utf-8").splitlines())

    def test_a_prefix_it_makes_has_tahoma_and_one_without_is_told_of(self):
        note, warnings = self.build("dessins.exe")
        fonts = self.prefix / "drive_c" / "windows" / "Fonts"
        self.assertTrue((fonts / "tahoma.ttf").is_file())
        self.assertTrue((fonts / "tahomabd.ttf").is_file())
        self.assertNotIn("Tahoma", note)
        text, measure, visible, face = warnings["code 8"]
        self.assertEqual(("CHEF-D'OEUVRE", "CHEF-D'", "Tahoma"), (text, visible, face))
        self.assertIn("il faudrait 82 pixels de large", measure)

        # Without Tahoma, Wine falls back to a wider face: the wrapper says so,
        # and the warnings name the face they were measured with.
        (fonts / "tahoma.ttf").unlink()
        (fonts / "tahomabd.ttf").unlink()
        note, warnings = self.build("dessins-sans-tahoma.exe")
        self.assertIn("pas de Tahoma", note)
        self.assertNotEqual("Tahoma", warnings["code 8"][3])
        self.assertFalse((fonts / "tahoma.ttf").exists(), "an existing prefix is left as it is")


if __name__ == "__main__":
    unittest.main()
