"""The quiz builder as an author uses it: quiz-builder.exe under Wine turns the
sample folder into a quiz executable, and the real player then shows its
title, its first picture fitted to 640 x 480 and its panel colour, and rates
answers typed with real keys. A refused folder leaves no executable. Answers
a word processor ended with no-break spaces are rated BRAVO when typed plain,
and the Linux wrapper shows the characters a message quotes as they are."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import test_question_panel as panel
from harness import screenshot, windows_path

BUILDER = os.environ.get("QUIZ_BUILDER", "")
SAMPLE = Path(os.environ.get("QUIZ_SAMPLE", ""))
BAD_FOLDER = Path(os.environ.get("QUIZ_BAD_FOLDER", ""))
FIXTURES = BAD_FOLDER.parent
WRAPPER = Path(__file__).resolve().parents[2] / "tools" / "quiz-builder"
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


class WordProcessorBlanks(panel.PanelTest):
    def test_answers_ended_with_no_break_spaces_are_found_typed_plain(self):
        (self.directory / "construit").mkdir()
        self.player = self.directory / "construit" / "insectes.exe"
        run = run_builder("build", windows_path(FIXTURES / "unicode_blanks"), windows_path(self.player))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.open_quiz()
        self.type_answer("abeille")
        self.assertEqual(b"BRAVO", self.text(panel.IDC_VERDICT))
        self.click_control(panel.IDC_NEXT)
        self.type_answer("fourmi")
        self.assertEqual(b"BRAVO", self.text(panel.IDC_VERDICT))
        self.assertEqual((b" 2 / 2", b"DEUX"), self.score())


class WhatTheLinkShows(unittest.TestCase):
    """The link of a quiz without a web address shows the player's own, which
    fits its label; the build's summary says so, and only for such a quiz."""
    NOTE = ("Sans adresse web, le lien du quiz affichera « www.example », qui ne mène à aucun site : "
            "« adresse web : » dans quiz.txt donne la vôtre.")

    def test_a_quiz_without_an_address_is_told_what_its_link_shows(self):
        for address in ("", "www.exemple.fr"):
            with self.subTest(address=address), tempfile.TemporaryDirectory() as directory:
                folder = Path(directory) / "soleil"
                folder.mkdir()
                shutil.copy(SAMPLE / "soleil.jpg", folder)
                given = f"adresse web : {address}\n" if address else ""
                (folder / "quiz.txt").write_text(f"titre : Le soleil\n{given}\n[question]\nimage : soleil.jpg\n"
                                                 "réponse : SOLEIL\n\n[codes]\ncode : LUNE\n", encoding="utf-8")
                run = run_builder("build", windows_path(folder), windows_path(Path(directory) / "soleil.exe"))
                self.assertEqual(0, run.returncode, run.stdout + run.stderr)
                said = run.stdout.decode("cp1252").splitlines()
                self.assertEqual("", run.stderr.decode("cp1252"))  # no warning: the link's text fits
                self.assertTrue(said[-1].startswith("Quiz écrit : ") and said[-1].endswith(", 0 avertissement)."),
                                said)
                self.assertEqual([] if address else [self.NOTE], [line for line in said if "lien" in line])
                if not address:
                    self.assertEqual(self.NOTE, said[-2])
                # The web page's link shows the same address, and its command says so too.
                for source in (folder, Path(directory) / "soleil.exe"):
                    run = run_builder("page", windows_path(source), windows_path(Path(directory) / "soleil.html"))
                    self.assertEqual(0, run.returncode, run.stdout + run.stderr)
                    said = run.stdout.decode("cp1252").splitlines()
                    self.assertTrue(said[-1].startswith("Page écrite : "), said)
                    self.assertEqual([] if address else [self.NOTE], [line for line in said if "lien" in line])


def run_wrapper(*args):
    """Runs tools/quiz-builder, as an author on Linux does, on this build's
    quiz-builder.exe; its standard output (where it shows all the builder
    says) through a file, as run_builder's."""
    with tempfile.TemporaryFile() as out:
        env = dict(os.environ, QUIZ_BUILDER_EXE=BUILDER)
        code = subprocess.run([str(WRAPPER), *args], stdout=out, env=env, timeout=120).returncode
        out.seek(0)
        return code, out.read().decode("utf-8")


class LinuxWrapper(unittest.TestCase):
    def test_characters_outside_the_code_page_are_quoted_as_they_are(self):
        with tempfile.TemporaryDirectory() as directory:
            code, out = run_wrapper("build", str(FIXTURES / "letters_outside_cp1252"), directory + "/quiz.exe")
            self.assertEqual(1, code, out)
            self.assertEqual([], os.listdir(directory))
        self.assertIn("quiz.txt, ligne 1 : erreur : le caractère « Ł » (U+0141) n'existe pas", out)
        self.assertIn("quiz.txt, ligne 4 : erreur : le caractère « → » (U+2192) n'existe pas", out)
        self.assertIn("Aucun quiz écrit : 3 erreurs.", out)

    def test_a_unicode_manifest_is_told_in_one_line(self):
        with tempfile.TemporaryDirectory() as directory:
            code, out = run_wrapper("build", str(FIXTURES / "notepad_utf16_le"), directory + "/fruits.exe")
            self.assertEqual(0, code, out)
        # The lines about quiz.txt; those about the written quiz (its link measured
        # with this machine's fonts) depend on the machine.
        lines = out.splitlines()
        self.assertEqual(["quiz.txt : attention : le fichier est en UTF-16 LE (« Unicode » du Bloc-notes) : il est lu "
                          "comme tel"], [line for line in lines if line.startswith("quiz.txt")], out)
        self.assertTrue(lines[-1].startswith("Quiz écrit : " + directory + "/fruits.exe (1 question, 1 image, "), out)
        self.assertNotIn("\0", out)


if __name__ == "__main__":
    unittest.main()
