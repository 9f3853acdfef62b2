"""The release zip as a Windows author gets it: unpacked into an empty folder,
its programs run under Wine with nothing else beside them. The builder says
its version and builds the unpacked sample folder into the very sample quiz
the zip holds, which plays; the editor starts and its "À propos" gives the
same version; the notes are in a form every Notepad shows right."""
import os
import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

from harness import PlayerTest

RELEASE_ZIP = Path(os.environ.get("QUIZ_RELEASE_ZIP", ""))
VERSION = os.environ.get("QUIZ_VERSION", "")
IDM_ABOUT, WM_COMMAND, WM_CLOSE = 1009, 0x0111, 0x0010
MESSAGE_TEXT = 0xFFFF  # the static that holds a message box's text
SAMPLE_FILES = ["arbre.jpg", "arc-en-ciel.jpg", "bateau.jpg", "bonhomme-de-neige.jpg", "coeur.jpg", "etoile.jpg",
                "maison.jpg", "quiz.txt", "soleil.jpg"]


class UnpackedRelease(PlayerTest):
    """Each test unpacks the zip into its own empty directory."""

    def setUp(self):
        super().setUp()
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            archive.extractall(self.directory)

    def run_unpacked(self, *args):
        with tempfile.TemporaryFile() as out:  # a file, not a pipe: see test_builder.run_builder
            code = subprocess.run(["wine", *args], cwd=self.directory, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=120).returncode
            out.seek(0)
            return code, out.read().decode("cp1252")

    def test_the_zip_holds_the_programs_the_sample_and_the_notes(self):
        with zipfile.ZipFile(RELEASE_ZIP) as archive:
            names = archive.namelist()
        self.assertEqual(["LISEZMOI.txt", "quiz-editor.exe", "quiz-builder.exe", "dessins.exe", "dessins/"] +
                         [f"dessins/{name}" for name in SAMPLE_FILES], names)
        self.assertEqual(f"quiz-{VERSION}-win32.zip", RELEASE_ZIP.name)
        notes = (self.directory / "LISEZMOI.txt").read_bytes()
        # UTF-8 with a byte order mark and CR LF line ends: Notepad shows it
        # right whatever the code page, and on one line without the CRs.
        self.assertTrue(notes.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(notes.count(b"\n"), notes.count(b"\r\n"))
        text = notes.decode("utf-8")
        self.assertIn(f"Version {VERSION}.", text)
        self.assertIn("Pour les auteurs", text)
        self.assertIn("dessins.txt", text)

    def test_the_builder_says_its_version_and_builds_the_sample_the_zip_holds(self):
        code, output = self.run_unpacked("quiz-builder.exe", "--version")
        self.assertEqual((0, f"quiz-builder {VERSION}"), (code, output.strip()))
        code, output = self.run_unpacked("quiz-builder.exe", "build", "dessins", "encore.exe")
        self.assertEqual(0, code, output)
        self.assertEqual((self.directory / "dessins.exe").read_bytes(), (self.directory / "encore.exe").read_bytes())

    def test_the_sample_plays(self):
        self.probe.launch(self.directory / "dessins.exe", self.directory)
        main = self.probe.wait_window("WindowsApp")
        self.assertEqual(b"Les dessins", main.text)
        self.probe.post(main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit())
        self.assertTrue((self.directory / "dessins.txt").is_file())

    def test_the_editor_starts_and_tells_its_version(self):
        self.probe.launch(self.directory / "quiz-editor.exe", self.directory)
        main = self.probe.wait_window("QuizEditor")
        self.probe.post(main.handle, WM_COMMAND, IDM_ABOUT)
        about = self.probe.wait_window("#32770")
        self.assertEqual("À propos de l'éditeur de quiz", about.text.decode("cp1252"))
        text = next(w.text for p, w in self.probe.children(about.handle) if w.id == MESSAGE_TEXT)
        self.assertEqual(f"Éditeur de quiz, version {VERSION}", text.decode("cp1252").splitlines()[0])
        self.probe.post(about.handle, WM_CLOSE)
        self.probe.post(main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit())


if __name__ == "__main__":
    unittest.main()
