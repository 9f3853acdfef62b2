"""A quiz's settings, from the manifest to the player's window: the real
quiz-builder.exe under Wine builds a folder that gives its own web address and
the rating options; the real player's link shows and opens that address, and
answers typed with real keys are rated with the options. The same quiz without
settings is rated as every quiz always was."""
import os
import shutil
import subprocess
import unittest

import test_question_panel as panel
from harness import click, settle, windows_path, wine_reg_add
from test_builder import run_builder

IDC_LINK = 24
HEADER = """titre : Animaux
réponses par question : 2
{settings}
[question]
réponse : ÉLÉPHANT
deuxième réponse : MAMMOUTH

[question]
réponse : ETOILE

[codes]
code : UN
code : DEUX
"""
SETTINGS = "adresse web : www.exemple.fr\naccents et majuscules ignorés : oui\ndeuxième réponse acceptée : oui\n"


class SettingsTest(panel.PanelTest):
    """Builds quiz folders with the real builder and rates typed answers."""

    def build(self, name, settings):
        return self.build_text(name, HEADER.format(settings=settings))

    def build_text(self, name, manifest):
        folder = self.directory / name
        folder.mkdir()
        (folder / "quiz.txt").write_text(manifest, encoding="utf-8")
        (self.directory / "construit").mkdir(exist_ok=True)
        target = self.directory / "construit" / (name + ".exe")  # start_player copies it into the directory
        run = run_builder("build", windows_path(folder), windows_path(target))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return target

    def close_and_read(self, name):
        self.probe.post(self.main.handle, 0x0010)  # WM_CLOSE
        self.assertEqual(0, self.probe.wait_exit(10000))
        return (self.directory / (name + ".txt")).read_bytes().split(b"\r\n")[:-1]

    def rate(self, text):
        """Types `text` with real keys into the answer box and releases Enter."""
        self.type_answer(text)
        return self.text(panel.IDC_VERDICT)



class QuizSettings(SettingsTest):
    def test_settings_reach_the_link_and_the_rating(self):
        logger = self.directory / "url_logger.exe"
        shutil.copy(os.environ["QUIZ_URL_LOGGER"], logger)
        for scheme in ("http", "https"):
            wine_reg_add(f"HKCR\\{scheme}\\shell\\open\\command", None, f'"{windows_path(logger)}" "%1"')

        with_settings = self.build("reglages", SETTINGS)
        check = run_builder("check", windows_path(with_settings))
        self.assertEqual(0, check.returncode, check.stdout + check.stderr)
        self.assertIn("PATCH 106 : réglages : adresse web « www.exemple.fr », accents et majuscules ignorés, "
                      "deuxième réponse acceptée : bons", check.stdout.decode("cp1252"))
        unpacked = self.directory / "defait"
        run = run_builder("unpack", windows_path(with_settings), windows_path(unpacked))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        manifest = (unpacked / "quiz.txt").read_text(encoding="utf-8")
        for line in SETTINGS.splitlines():
            self.assertIn(line + "\n", manifest)

        self.player = str(with_settings)
        self.open_quiz()
        link = self.header_controls[IDC_LINK]
        self.assertEqual(b"www.exemple.fr", link.text)
        self.assertEqual(b"BRAVO", self.rate("Elephant"), "accents and case ignored")
        self.assertEqual((b" 1 / 2", b"UN"), self.score())
        self.assertEqual(b"BRAVO", self.rate("mammouth"), "the second answer accepted")
        self.assertEqual(b"Presque", self.rate("elefant"), "the near-miss word of the folded texts")
        self.click_control(panel.IDC_NEXT)
        self.assertEqual(b"BRAVO", self.rate("etoile"))
        self.assertEqual((b" 1 / 2", b"UN"), self.score(), "question 1 now holds elefant")

        click(link.left + 20, link.top + 9)
        opened = self.directory / "opened.txt"
        for _ in range(20):
            if opened.exists():
                break
            settle(0.2)
        self.assertTrue(opened.read_bytes().strip().endswith(b"www.exemple.fr"), opened.read_bytes())
        # The answers are kept as typed, whatever the rating made of them.
        self.assertEqual([b"elefant", b"etoile", b"", b""], self.close_and_read("reglages"))

    def test_quiz_without_settings_rates_as_always(self):
        plain = self.build("simple", "")
        check = run_builder("check", windows_path(plain))
        self.assertNotIn(b"PATCH 106", check.stdout)
        self.player = str(plain)
        self.open_quiz()
        self.assertNotEqual(b"www.exemple.fr", self.header_controls[IDC_LINK].text)
        self.assertEqual(b"Presque", self.rate("Elephant"))
        self.assertEqual(b"FAUX", self.rate("mammouth"))
        self.click_control(panel.IDC_NEXT)
        self.assertEqual(b"BRAVO", self.rate("etoile"))
        self.assertEqual((b" 1 / 2", b"UN"), self.score())
        self.assertEqual([b"mammouth", b"etoile", b"", b""], self.close_and_read("simple"))


ACCENTED = """titre : Accents
accents et majuscules ignorés : oui

[question]
réponse : ÉLÉPHANT

[question]
réponse : CŒUR

[question]
réponse : FAÇADE

[codes]
code : UN
code : DEUX
code : TROIS
"""
PLAIN = "titre : Sans accents\n\n[question]\nréponse : ETOILE\n\n[codes]\ncode : UN\n"


class AccentedKeys(SettingsTest):
    """Accented answers typed with real keys: the display gets a French
    keyboard (fr latin9: é è à ç ù œ each on a key) before the player starts,
    and gets its own back afterwards."""

    def setUp(self):
        super().setUp()
        subprocess.run(["setxkbmap", "fr", "latin9"], check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], check=True)

    def test_accented_answers_typed_with_real_keys(self):
        self.player = str(self.build_text("accents", ACCENTED))
        self.open_quiz()
        for word in ("éléphant", "cœur", "façade"):
            self.assertEqual(b"BRAVO", self.rate(word), word)
            self.click_control(panel.IDC_NEXT)
        self.assertEqual((b" 3 / 3", b"TROIS"), self.score())
        self.assertEqual(["éléphant".encode("cp1252"), "cœur".encode("cp1252"), "façade".encode("cp1252")],
                         self.close_and_read("accents"), "kept as typed")

    def test_without_the_option_accents_count_as_always(self):
        self.player = str(self.build_text("simple", PLAIN))
        self.open_quiz()
        self.assertEqual(b"Quasiment", self.rate("étoile"))
        self.assertEqual((b" 0 / 1", b"      "), self.score())
        self.close_and_read("simple")


if __name__ == "__main__":
    unittest.main()
