"""A phone's photo in a quiz folder: the real quiz-builder.exe under Wine makes
it the authored size as a JPEG by default (and says so, sizes before and
after), keeps it as it is with --originaux, and the real player shows the
smaller picture fitted to its box."""
import os
import subprocess
import unittest
from unittest import mock

import test_question_panel as panel
from harness import screenshot, windows_path
from test_builder import run_builder

MANIFEST = "titre : Photo\n\n[question]\nimage : photo.jpg\nréponse : CHAT\n\n[codes]\ncode : A\n"


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%m %w %h", str(path)], check=True, capture_output=True, text=True)
    kind, width, height = out.stdout.split()
    return kind, int(width), int(height)


class PhonePhoto(panel.PanelTest):
    def make_folder(self):
        folder = self.directory / "photo"
        folder.mkdir()
        # A photograph's noise, as a phone takes it: 4032 x 3024, a few megabytes.
        subprocess.run(["convert", "-size", "4032x3024", "plasma:fractal", "-seed", "7", "-quality", "92",
                        str(folder / "photo.jpg")], check=True)
        (folder / "quiz.txt").write_text(MANIFEST, encoding="utf-8")
        return folder

    def unpack(self, executable, name):
        out = self.directory / name
        run = run_builder("unpack", windows_path(executable), windows_path(out))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return out / next(p.name for p in out.iterdir() if p.name != "quiz.txt")

    def test_photo_is_made_the_authored_size_unless_kept(self):
        folder = self.make_folder()
        original = (folder / "photo.jpg").read_bytes()
        self.assertGreater(len(original), 1_000_000)

        (self.directory / "construit").mkdir()
        shrunk_exe = self.directory / "construit" / "reduit.exe"  # start_player copies it into the directory
        run = run_builder("build", windows_path(folder), windows_path(shrunk_exe))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        out = run.stdout.decode("cp1252")
        print(out)
        self.assertIn("Images réduites à 800 × 600 au plus", out)
        self.assertIn("question 1 (photo.jpg) : 4032 × 3024", out)
        self.assertIn("ramenée à 800 × 600 en JPEG", out)
        # Shrunk, the photo is what the player expects: said once in the summary, not warned of.
        self.assertIn("(1 question, 1 image, 0 avertissement)", out)
        self.assertNotIn("attention".encode("cp1252"), run.stderr)
        picture = self.unpack(shrunk_exe, "reduit")
        self.assertEqual(("JPEG", 800, 600), picture_size(picture))
        self.assertLess(picture.stat().st_size, len(original) // 10)
        self.assertLess(shrunk_exe.stat().st_size, len(original) // 4)

        kept_exe = self.directory / "garde.exe"
        run = run_builder("build", "--originaux", windows_path(folder), windows_path(kept_exe))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertNotIn("Images réduites".encode("cp1252"), run.stdout)
        self.assertIn("quiz.txt, ligne 4 : attention : image « photo.jpg » fait 4032 × 3024, plus que 800 × 600 : "
                      "gardée telle quelle (--originaux), elle alourdit le quiz et le lecteur la réduira à chaque "
                      "affichage".encode("cp1252"), run.stderr)
        self.assertEqual(original, self.unpack(kept_exe, "garde").read_bytes())
        # The check of each quiz warns only of the photo kept large.
        for exe, warned in ((shrunk_exe, False), (kept_exe, True)):
            check = run_builder("check", windows_path(exe))
            self.assertEqual(0, check.returncode, check.stdout + check.stderr)
            told = (check.stdout + check.stderr).decode("cp1252")
            self.assertEqual(warned, "fait 4032 × 3024, plus que 800 × 600 : elle alourdit le quiz et le lecteur la "
                                     "réduit à chaque affichage" in told, told)
            self.assertEqual(warned, " : attention : " in told, told)

        # A folder unpacked from the shrunk quiz builds back to the same picture.
        again_exe = self.directory / "encore.exe"
        run = run_builder("build", windows_path(picture.parent), windows_path(again_exe))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertNotIn("Images réduites".encode("cp1252"), run.stdout)
        self.assertEqual(picture.read_bytes(), self.unpack(again_exe, "encore").read_bytes())

        # The player shows the smaller picture fitted to its box. The extent is
        # where the pixels differ from the picture's upper-left one, which a
        # photograph's edge may match here and there: a pixel or two of slack.
        self.player = str(shrunk_exe)
        self.open_quiz()
        width, height = self.picture_extent(screenshot())
        self.assertAlmostEqual(640, width, delta=3)
        self.assertAlmostEqual(480, height, delta=3)


class PhonePhotos(panel.PanelTest):
    """Several photos are shrunk at once on worker threads: the command line says
    each in the questions' order as it goes, and the quiz written is the same
    bytes whatever the number of workers."""

    def make_folder(self, count):
        folder = self.directory / "photos"
        folder.mkdir()
        first = folder / "photo1.jpg"
        subprocess.run(["convert", "-size", "4032x3024", "plasma:fractal", "-seed", "3", "-quality", "90", str(first)],
                       check=True)
        manifest = "titre : Photos\n"
        for k in range(1, count + 1):
            if k > 1:  # the same scene moved: every photo its own bytes
                subprocess.run(["convert", str(first), "-roll", f"+{k * 211}+{k * 97}", "-quality", "90",
                                str(folder / f"photo{k}.jpg")], check=True)
            manifest += f"\n[question]\nimage : photo{k}.jpg\nréponse : CHAT {k}\n"
        manifest += "\n[codes]\n" + "".join(f"code : C{k}\n" for k in range(1, count + 1))
        (folder / "quiz.txt").write_text(manifest, encoding="utf-8")
        return folder

    def build(self, folder, workers):
        target = self.directory / "photos.exe"  # the same name each time: the output names it
        with mock.patch.dict(os.environ, {"QUIZ_BUILDER_WORKERS": str(workers)}):
            run = run_builder("build", windows_path(folder), windows_path(target))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return run, target.read_bytes()

    def test_progress_lines_and_the_same_bytes_from_one_worker_or_several(self):
        count = 5
        folder = self.make_folder(count)
        one, one_bytes = self.build(folder, 1)
        several, several_bytes = self.build(folder, 4)
        self.assertEqual(one_bytes, several_bytes)
        self.assertEqual(one.stdout, several.stdout)
        for run in (one, several):
            lines = run.stderr.decode("cp1252").splitlines()
            progress = [line for line in lines if line.startswith("Réduction des images")]
            self.assertEqual([f"Réduction des images : {k} sur {count}, question {k} (photo{k}.jpg)"
                              for k in range(1, count + 1)], progress)
            # Nothing follows them: photos the build shrinks are not warned of.
            self.assertEqual([], lines[count:])
        out = one.stdout.decode("cp1252")
        for k in range(1, count + 1):
            self.assertIn(f"  question {k} (photo{k}.jpg) : 4032 × 3024, ", out)
        self.assertIn(f"Quiz écrit : {windows_path(self.directory / 'photos.exe')} ({count} questions, {count} images", out)


if __name__ == "__main__":
    unittest.main()
