"""What the quiz editor must not lose or leak, under Wine with real keys:
quiz.txt kept whole when a save cannot finish (held open by another
program, a real full disk, marked read-only) with no temporary file left,
the temporary file of a save that never ended removed at the next open, a
dropped quiz folder that asks before it replaces unsaved changes, the header
preview's GDI objects over many edits, and the web address's limit typed
past."""
import os
import subprocess
import time
import unittest

from harness import hexlify, windows_path, xdotool
from test_editor import (IDC_DISCARD_CHANGES, IDC_STATUS, IDC_TITLE, IDC_WEB_ADDRESS, IDCANCEL, IDOK, EditorTest,
                         manifest_fields, quiz_folder)

MANIFEST = "titre : Avant\n\n[question]\nimage : soleil.jpg\nréponse : SOLEIL\n\n[codes]\ncode : UN\n"
TEMPORARY = "quiz.txt.tmp"
WEB_ADDRESS_LIMIT = 24  # characters (tools/builder/quiz_fields.cpp: the address's slot less its end)


class EditorSafetyTest(EditorTest):
    def open_quiz(self, parent=None):
        self.folder = quiz_folder(parent or self.directory, "quiz", MANIFEST)
        self.start_editor()
        self.open_folder(self.folder)

    def small_disk(self):
        """A real disk of 1 MiB (a tmpfs mounted in the test's directory), or None where mounting is not allowed."""
        disk = self.directory / "disque"
        disk.mkdir()
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", str(disk)],
                          stderr=subprocess.DEVNULL).returncode != 0:
            return None
        self.addCleanup(subprocess.run, ["umount", "-l", str(disk)])
        return disk

    def entries(self):
        return sorted(p.name for p in self.folder.iterdir())

    def retitle(self, title):
        self.keys("alt+t", "ctrl+a")
        self.type(title)
        self.wait_until(lambda: self.caption().startswith(title + "*"), "the changed title")

    def refused_save(self):
        """Presses Ctrl+S and returns the text of the message that refuses it, once closed."""
        self.keys("ctrl+s")
        told = self.dialog("Éditeur de quiz")
        text = self.control_text(told, 0xFFFF)
        self.click_button(told, IDOK)
        self.no_dialog()
        return text


class SavingQuizTxt(EditorSafetyTest):
    def test_a_save_that_cannot_finish_keeps_the_old_file_and_leaves_no_temporary_file(self):
        disk = self.small_disk()
        self.open_quiz(disk)
        old = (self.folder / "quiz.txt").read_bytes()
        before = self.entries()
        self.retitle("Après")
        manifest = str(self.folder / "quiz.txt")
        temporary = self.folder / TEMPORARY

        def held():
            self.probe.ask("hold", hexlify(windows_path(manifest).encode("cp1252")))
            return lambda: self.probe.ask("release")

        def full_disk():
            if disk is None:
                self.skipTest("no disk can be mounted here")
            filler = disk / "plein"
            with open(filler, "wb", buffering=0) as f:  # the disk filled to its last byte
                try:
                    while f.write(bytes(4096)):
                        pass
                except OSError:
                    pass
            return lambda: os.remove(filler)

        def read_only():
            os.chmod(manifest, 0o444)  # Wine shows a file without write permission as read-only
            return lambda: os.chmod(manifest, 0o644)

        for name, make, cause in [("held open by another program", held, "utilisé par un autre programme"),
                                  ("on a full disk", full_disk, "disque plein"),
                                  ("read-only", read_only, "fichier en lecture seule")]:
            with self.subTest(name):
                undo = make()
                try:
                    text = self.refused_save()
                    self.assertTrue(text.startswith("Le quiz n'est pas enregistré : impossible d'écrire "), text)
                    self.assertIn(cause, text)
                    self.assertEqual(old, (self.folder / "quiz.txt").read_bytes(), "the old quiz.txt reads as before")
                    self.assertFalse(os.path.lexists(temporary), "a temporary file stays")
                    self.assertTrue(self.caption().startswith("Après*"), "the changes are still unsaved")
                finally:
                    undo()
                self.assertEqual(before, self.entries())

        # Once nothing stands in the way, the same changes are saved, and only quiz.txt changed.
        self.save()
        self.assertIn(("header", "titre", "Après"), manifest_fields(self.folder / "quiz.txt"))
        self.assertEqual(before, self.entries())

    def test_the_temporary_file_of_a_save_that_never_ended_goes_at_the_next_open(self):
        folder = quiz_folder(self.directory, "quiz", MANIFEST)
        # What an editor ended during Ctrl+S leaves: part of a quiz.txt in its temporary file.
        (folder / TEMPORARY).write_bytes(b"titre : A moiti")
        self.folder = folder
        self.start_editor()
        self.open_folder(folder)
        self.assertEqual(["arbre.jpg", "quiz.txt", "soleil.jpg"], self.entries())
        self.assertEqual("Avant - Éditeur de quiz", self.caption())
        self.retitle("Après")
        self.save()
        self.assertEqual(["arbre.jpg", "quiz.txt", "soleil.jpg"], self.entries())


class DroppedQuiz(EditorSafetyTest):
    def test_a_quiz_folder_dropped_on_unsaved_changes_asks_first(self):
        folder = quiz_folder(self.directory, "quiz", MANIFEST)
        self.start_editor()
        self.keys("alt+t")
        self.type("Brouillon")
        self.wait_until(lambda: self.caption().startswith("Brouillon*"), "the changed title")

        # Annuler keeps the draft as it was.
        self.drop(folder)
        question = self.dialog("Éditeur de quiz")
        self.assertIn("Le quiz « Brouillon » a des modifications qui ne sont pas enregistrées.\n\nLes enregistrer ?",
                      [w.text.decode("cp1252") for _, w in self.probe.children(question.handle)])
        self.click_button(question, IDCANCEL)
        self.no_dialog()
        self.assertEqual("Brouillon* - Éditeur de quiz", self.caption())
        self.assertEqual("Brouillon", self.text_of(IDC_TITLE))

        # Ne pas enregistrer opens the dropped quiz.
        self.drop(folder)
        self.click_button(self.dialog("Éditeur de quiz"), IDC_DISCARD_CHANGES)
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Ouvert"), "the dropped quiz")
        self.assertEqual("Avant - Éditeur de quiz", self.caption())


class HeaderPreviewObjects(EditorSafetyTest):
    def test_forty_edits_that_repaint_the_preview_leave_no_gdi_object_behind(self):
        proof = self.probe.gdi_proof()
        self.assertEqual(proof["before"] + proof["created"], proof["with"], proof)
        self.open_quiz()
        self.keys("F6")
        self.wait_until(lambda: self.probe.ask("windows-any", "QuizHeaderPreview")[0], "the header preview")
        self.keys("alt+t", "End")
        # The first edits fill what the window keeps once made (fonts, caches).
        for letter in "abcde":
            self.edit_and_settle(letter)
        before = self.probe.live_gdi_objects()
        self.assertGreater(before, 0)
        for k in range(40):
            self.edit_and_settle("BackSpace" if k % 2 else "x")
        after = self.probe.live_gdi_objects()
        self.assertLessEqual(after - before, 2, f"live GDI objects {before} before 40 edits, {after} after")

    def edit_and_settle(self, key):
        xdotool("key", key)
        time.sleep(0.15)  # the preview repaints; the problems list may update after its pause


class WebAddressField(EditorSafetyTest):
    def test_typing_past_the_limit_keeps_the_limit_in_the_field_and_the_manifest(self):
        self.open_quiz()
        typed = "www.une-adresse-bien-trop-longue.fr"
        self.assertGreater(len(typed), WEB_ADDRESS_LIMIT)
        self.keys("alt+w", "ctrl+a")
        self.type(typed)
        self.assertEqual(typed[:WEB_ADDRESS_LIMIT], self.text_of(IDC_WEB_ADDRESS))
        self.save()
        self.assertIn(("header", "adresse web", typed[:WEB_ADDRESS_LIMIT]), manifest_fields(self.folder / "quiz.txt"))


if __name__ == "__main__":
    unittest.main()
