"""The quiz builder as an author uses it: quiz-builder.exe under Wine turns the
sample folder into a quiz executable, and the real player then shows its
title, its first picture fitted to 640 x 480 and its panel colour, and rates
answers typed with real keys. A refused folder leaves no executable."""
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import test_question_panel as panel
from harness import screenshot, windows_path

BUILDER = os.environ.get("QUIZ_BUILDER", "")
SAMPLE = Path(os.environ.get("QUIZ_SAMPLE", ""))
BAD_FOLDER = Path(os.environ.get("QUIZ_BAD_FOLDER", ""))
IDC_TITLE = 29
SAMPLE_PANEL = (246, 199, 96)


def run_builder(*args):
    """Runs the builder with its output in files: the Wine desktop process that
    its picture decoding may start inherits its standard handles and outlives
    it, so pipes would not end with the builder."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.run(["wine", BUILDER, *args], stdout=out, stderr=err, timeout=120).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(args, code, out.read(), err.read())


class BuiltSample(panel.PanelTest):
    def build_sample(self):
        (self.directory / "construit").mkdir()
        target = self.directory / "construit" / "dessins.exe"  # start_player copies it into the directory
        run = run_builder("build", windows_path(SAMPLE), windows_path(target))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertIn("Quiz écrit".encode("cp1252"), run.stdout)
        return target

    def test_the_player_shows_and_rates_the_built_sample(self):
        self.player = self.build_sample()
        self.open_quiz()
        self.assertEqual(b"Les dessins", self.main.text)
        self.assertEqual(b"Les dessins", self.probe.text(self.header_controls[IDC_TITLE].handle))
        self.assertEqual((b" 0 / 8", b"      "), self.score())

        shot = screenshot()
        shot.save(self.directory / "sample.png")
        # The 800 x 600 drawing fills the 640 x 480 box: the control shows its
        # 638 x 478 client area full, and the sun (yellow) in the middle.
        self.assertEqual((638, 478), self.picture_extent(shot))
        c = self.controls[panel.IDC_PICTURE]
        red, green, blue = shot.pixel(c.client_left + c.client_width // 2, c.client_top + c.client_height // 2)
        self.assertTrue(red > 230 and green > 180 and blue < 80, (red, green, blue))
        self.assertEqual(SAMPLE_PANEL, shot.pixel(self.panel.client_left + 600, self.panel.client_top + 525))

        self.type_answer("soleil")
        self.assertEqual(b"BRAVO", self.text(panel.IDC_VERDICT))
        self.assertEqual((b" 1 / 8", b"CRAYON"), self.score())

        # The last drawing's long answer gives the graded words.
        self.click_control(panel.IDC_PREV)
        for typed, verdict in (("homme de neige", b"Trop court"), ("bonhomme de", b"pas loin"),
                               ("bonhomme de neig", b"Quasiment"), ("bonhomme de neige", b"BRAVO")):
            with self.subTest(typed=typed):
                self.type_answer(typed)
                self.assertEqual(verdict, self.text(panel.IDC_VERDICT))
        self.assertEqual((b" 2 / 8", b"GOMME"), self.score())
        self.click_control(panel.IDC_NEXT)
        self.assertEqual(b"soleil", self.text(panel.IDC_ANSWER))
        self.assertEqual([], self.probe.windows("#32770"), "no message box")

    def test_a_refused_folder_leaves_no_executable(self):
        target = self.directory / "refuse.exe"
        run = run_builder("build", windows_path(BAD_FOLDER), windows_path(target))
        self.assertEqual(1, run.returncode)
        self.assertIn("le lecteur ne sait pas la décoder".encode("cp1252"), run.stderr)
        self.assertEqual([], sorted(p.name for p in self.directory.iterdir()))


if __name__ == "__main__":
    unittest.main()
