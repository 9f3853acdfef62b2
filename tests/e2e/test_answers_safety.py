"""The player never loses an answer without a word: an answers file held by
another program at start is neither read as empty nor written over, answers
saved beside it come back at the next start, a save that fails says why,
closing after a failed save asks first (with French buttons), and a second
start of the quiz in the same folder brings the first run forward instead of
writing over its answers. The real player under Wine, a real lock held by
another Windows process, a real full disk (/dev/full), two real players, the
answers file read after each step."""
import os
import time
import unittest

from harness import Probe, windows_path
from test_question_panel import IDC_ANSWER, IDC_NEXT, IDC_SCORE, PanelTest

ANSWERS_FILE = "playable_quiz.txt"
TEMPORARY_FILE = "playable_quiz.txt.tmp"
BESIDE_FILE = "playable_quiz (nouvelles r\u00e9ponses).txt"
QUESTIONS = 8
WM_CLOSE, WM_KEYUP, VK_F2, BM_CLICK = 0x0010, 0x0101, 0x71, 0x00F5
IDOK, IDCANCEL, IDYES, IDNO = 1, 2, 6, 7


def lines(*answers):
    padded = list(answers) + [b""] * (QUESTIONS - len(answers))
    return b"".join(a + b"\r\n" for a in padded)


class AnswersSafety(PanelTest):
    def message_box(self, timeout_ms=10000):
        """The player's message box: (its window, its text, its buttons by id)."""
        box = self.probe.wait_window("#32770", timeout_ms)
        text = b""
        buttons = {}
        for parent, w in self.probe.children(box.handle):
            if w.class_name.lower() == "static" and w.text:
                text += w.text
            if w.class_name.lower() == "button" and w.visible:
                buttons[w.id] = w
        return box, text.decode("cp1252"), buttons

    def answer(self, buttons, button_id):
        self.probe.post(buttons[button_id].handle, BM_CLICK)
        settle_until(lambda: not self.probe.windows("#32770"))

    def press_f2(self, expect_box=False):
        """Sent, so that it returns once the save is over; posted when the save
        will show a message box, which would hold a sent message."""
        if expect_box:
            self.probe.post(self.controls[IDC_ANSWER].handle, WM_KEYUP, VK_F2, 0xC0000001)
        else:
            self.probe.send(self.controls[IDC_ANSWER].handle, WM_KEYUP, VK_F2, 0xC0000001)

    def store_on(self, question, text):
        """Types `text` into question `question` (from question 0) and moves on, which stores it."""
        for _ in range(question - self.current()):
            self.probe.send(self.controls[IDC_NEXT].handle, BM_CLICK)
        self.probe.set_text(self.controls[IDC_ANSWER].handle, text)
        self.probe.send(self.controls[IDC_NEXT].handle, BM_CLICK)

    def entries(self):
        return sorted(p.name for p in self.directory.iterdir() if p.suffix != ".exe")

    def test_file_held_at_start_is_told_kept_and_merged(self):
        saved = lines(b"CHAT", b"LA TOUR EIFFEL", b"ARC DE TRIOMPHE")
        path = self.directory / ANSWERS_FILE
        path.write_bytes(saved)
        self.probe.hold(path)
        self.main = self.start_player()
        box, text, buttons = self.message_box()
        self.assertIn(ANSWERS_FILE, text)
        self.assertIn("fichier utilis\u00e9 par un autre programme", text)
        self.assertIn(BESIDE_FILE, text)
        self.assertEqual([IDOK], sorted(buttons))
        self.answer(buttons, IDOK)
        self.find_panels()
        self.assertEqual(b" 0 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle))

        # Still held at the first save: the answers go beside, the file stays.
        self.store_on(3, b"ROME")
        self.press_f2()
        self.assertEqual([], self.probe.windows("#32770"), "a save beside the file is no failure")
        self.assertEqual(saved, path.read_bytes())
        self.assertEqual(lines(b"", b"", b"", b"ROME"), (self.directory / BESIDE_FILE).read_bytes())

        # Released: the next save reads it, keeps its answers and adds the new
        # one; the file beside, whose answers are in it now, goes.
        self.probe.release()
        self.press_f2()
        self.assertEqual(lines(b"CHAT", b"LA TOUR EIFFEL", b"ARC DE TRIOMPHE", b"ROME"), path.read_bytes())
        self.assertEqual([ANSWERS_FILE], self.entries())
        # The three answers read late count (ROME, stored by "-->" without a
        # rating, counts once its question is shown again).
        self.assertEqual(b" 3 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle),
                         "the answers read late are rated")
        self.probe.post(self.main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(lines(b"CHAT", b"LA TOUR EIFFEL", b"ARC DE TRIOMPHE", b"ROME"), path.read_bytes())
        self.assertEqual([ANSWERS_FILE], self.entries())

    def close_quiz(self):
        self.probe.post(self.main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))

    def test_answers_saved_beside_come_back_at_the_next_starts(self):
        saved = lines(b"CHAT", b"", b"ARC DE TRIOMPHE")
        path = self.directory / ANSWERS_FILE
        beside = self.directory / BESIDE_FILE
        path.write_bytes(saved)

        # Run 1: the file is held all along; its answers go beside it.
        self.probe.hold(path)
        self.main = self.start_player()
        _, _, buttons = self.message_box()
        self.answer(buttons, IDOK)
        self.find_panels()
        self.store_on(1, b"LA TOUR EIFFEL")
        self.store_on(3, b"ROME")
        self.close_quiz()
        self.assertEqual(lines(b"", b"LA TOUR EIFFEL", b"", b"ROME"), beside.read_bytes())

        # Run 2, the file still held: the answers from beside are there at
        # once, shown and counted, and the message says so.
        self.main = self.start_player()
        _, text, buttons = self.message_box()
        self.assertIn("fichier utilis\u00e9 par un autre programme", text)
        self.assertIn("ont \u00e9t\u00e9 reprises", text)
        self.answer(buttons, IDOK)
        self.find_panels()
        self.assertEqual(b" 2 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle))
        self.store_on(1, b"")  # the player takes one back
        self.close_quiz()
        self.assertEqual(lines(b"", b"", b"", b"ROME"), beside.read_bytes())
        self.assertEqual(saved, path.read_bytes())

        # Run 3, the file free: its answers and the newer ones from beside,
        # rated at once; the message names both files and says the one beside
        # goes. Closing puts them all in the file, and the one beside goes.
        self.probe.release()
        self.main = self.start_player()
        _, text, buttons = self.message_box()
        self.assertIn(BESIDE_FILE, text)
        self.assertIn(ANSWERS_FILE, text)
        self.assertIn("sera supprim\u00e9", text)
        self.answer(buttons, IDOK)
        self.find_panels()
        self.assertEqual(b"CHAT", self.probe.text(self.controls[IDC_ANSWER].handle))
        self.assertEqual(b" 3 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle))
        self.assertEqual(sorted([ANSWERS_FILE, BESIDE_FILE]), self.entries(), "kept until a save")
        self.close_quiz()
        self.assertEqual(lines(b"CHAT", b"", b"ARC DE TRIOMPHE", b"ROME"), path.read_bytes())
        self.assertEqual([ANSWERS_FILE], self.entries())

        # Run 4: nothing beside any more, nothing to tell.
        self.open_quiz()
        self.assertEqual([], self.probe.windows("#32770"))
        self.assertEqual(b" 3 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle))

    def test_full_disk_is_told_and_closing_asks(self):
        path = self.directory / ANSWERS_FILE
        old = lines(b"ANCIENNE")
        path.write_bytes(old)
        self.open_quiz()
        temporary = self.directory / TEMPORARY_FILE
        self.store_on(0, b"CHAT")

        # Every write to the temporary file now meets a full disk.
        os.symlink("/dev/full", temporary)
        self.press_f2(expect_box=True)
        box, text, buttons = self.message_box()
        self.assertIn(ANSWERS_FILE, text)
        self.assertIn("disque plein", text)
        self.assertEqual([IDOK], sorted(buttons))
        self.answer(buttons, IDOK)
        self.assertEqual(old, path.read_bytes(), "the old file stays whole")

        # Closing: Cancel goes back to the quiz, nothing lost.
        if not os.path.islink(temporary):
            os.symlink("/dev/full", temporary)
        self.probe.post(self.main.handle, WM_CLOSE)
        box, text, buttons = self.message_box()
        self.assertIn("disque plein", text)
        self.assertIn("Voulez-vous r\u00e9essayer ?", text)
        # The buttons say what they do, in French whatever Wine's language;
        # the text names none of them.
        self.assertEqual({IDYES: "&R\u00e9essayer", IDNO: "&Quitter sans enregistrer", IDCANCEL: "Revenir au quiz"},
                         {i: b.text.decode("cp1252") for i, b in buttons.items()})
        for word in ("Oui", "Non", "Annuler", "Yes", "Cancel"):
            self.assertNotIn(word, text)
        self.assertEqual(b"Brolt information", box.text)
        self.answer(buttons, IDCANCEL)
        self.assertTrue(self.probe.info(self.main.handle).visible, "the quiz is still open")
        self.assertEqual(old, path.read_bytes())

        # Closing again once there is room: Yes tries again, and it saves and quits.
        if not os.path.islink(temporary):
            os.symlink("/dev/full", temporary)
        self.probe.post(self.main.handle, WM_CLOSE)
        box, text, buttons = self.message_box()
        os.remove(temporary)
        self.answer(buttons, IDYES)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(lines(b"CHAT"), path.read_bytes())
        self.assertEqual([ANSWERS_FILE], self.entries())

    def test_closing_without_saving_is_the_players_choice(self):
        path = self.directory / ANSWERS_FILE
        old = lines(b"ANCIENNE")
        path.write_bytes(old)
        os.chmod(path, 0o444)  # Wine shows it as read-only
        self.open_quiz()
        self.store_on(0, b"CHAT")
        self.probe.post(self.main.handle, WM_CLOSE)
        box, text, buttons = self.message_box()
        self.assertIn("fichier en lecture seule", text)
        self.answer(buttons, IDNO)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(old, path.read_bytes())

    def test_second_start_brings_the_first_forward_and_loses_nothing(self):
        path = self.directory / ANSWERS_FILE
        self.open_quiz()
        self.store_on(3, b"ROME")
        self.press_f2()
        self.assertEqual(lines(b"", b"", b"", b"ROME"), path.read_bytes())

        second = Probe(self.probe_exe)
        self.addCleanup(second.close)
        program = self.directory / os.path.basename(self.player)
        # Started again from the same folder, spelt as the first run's, in
        # capitals, and by its short name: one folder, one answers file.
        folder = windows_path(self.directory)
        for spelling in (folder, folder.upper(), second.short_path(folder)):
            with self.subTest(directory=spelling):
                cover = second.cover()
                self.assertEqual(cover.handle, second.foreground()[1].handle)
                second.ask("launch", spelling.encode("cp1252").hex(), windows_path(program).encode().hex())
                self.assertEqual(0, second.wait_exit(10000), "the second start ends by itself")
                players = second.windows_any("WindowsApp")
                self.assertEqual([self.main.handle], [w.handle for w in players], "one window of the quiz")
                self.assertEqual(self.main.handle, second.foreground()[1].handle, "the first run is in front")

        # The first run goes on; nothing it typed is lost.
        self.store_on(4, b"PARIS")
        self.close_quiz()
        self.assertEqual(lines(b"", b"", b"", b"ROME", b"PARIS"), path.read_bytes())

        # With the first run gone, a start plays again.
        self.open_quiz()
        self.assertEqual(b"", self.probe.text(self.controls[IDC_ANSWER].handle))
        self.assertEqual(b" 2 / 8", self.probe.text(self.header_controls[IDC_SCORE].handle))


def settle_until(condition, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


if __name__ == "__main__":
    unittest.main()
