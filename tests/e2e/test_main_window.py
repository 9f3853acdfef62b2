"""The player's main window and header panel, seen from outside under Wine:
geometry, texts, styles, colours, the web link, and closing."""
import os
import shutil
import time
import unittest

from harness import PlayerTest, click, screenshot, settle, wine_reg_add, windows_path, xdotool, ProbeError

# The built-in quiz of an executable that carries none.
TEST_QUIZ_TITLE = b"Nom du brolt"
TEST_QUIZ_AUTHOR = b"Createur brolt"
TEST_QUIZ_EXPLANATION = b"Explications du brolt"
TEST_QUIZ_PANEL = (53, 203, 163)
VERSION_TEXT = "Réalisé avec la version 2.2".encode("cp1252")

WS_CHILD, WS_VISIBLE, WS_BORDER = 0x40000000, 0x10000000, 0x00800000
WM_CLOSE = 0x0010


class MainWindow(PlayerTest):
    def panels(self, main):
        """The header panel, the question panel and the status label of the main window."""
        header = question = status = None
        for parent, window in self.probe.children(main.handle):
            if parent != main.handle:
                continue
            if window.id == 8000:
                status = window
            elif window.class_name == "#32770" and window.height == 49:
                header = window
            elif window.class_name == "#32770":
                question = window
        self.assertIsNotNone(header, "header panel")
        self.assertIsNotNone(question, "question panel")
        self.assertIsNotNone(status, "status label")
        return header, question, status

    def test_window_layout_texts_and_colours(self):
        main = self.start_player()
        settle()
        # Outer size and centring on the 1024 x 768 desktop.
        self.assertEqual((177, 64, 670, 640), (main.left, main.top, main.width, main.height))
        self.assertEqual(TEST_QUIZ_TITLE, main.text)
        self.assertEqual(0, main.style & 0x00070000, "no minimise/maximise box, no sizing border")

        header, question, status = self.panels(main)
        cw, ch = main.client_width, main.client_height
        ox, oy = main.client_left, main.client_top
        self.assertEqual((ox + 5, oy + 2, cw - 11, 49), (header.left, header.top, header.width, header.height))
        self.assertEqual((ox + 5, oy + 50, cw - 11, ch - 68),
                         (question.left, question.top, question.width, question.height))
        self.assertEqual((ox + cw - 145, oy + ch - 16, 140, 15), (status.left, status.top, status.width, status.height))
        self.assertEqual(VERSION_TEXT, status.text)
        self.assertEqual(WS_CHILD | WS_VISIBLE, status.style & 0xFFFF0000)

        # The header's controls: class, style, text, and place for the panel's real width.
        w = header.client_width
        expected = {
            24: ("Static", 0x50000100, None, (w - 134, 0, 115, 18)),
            25: ("Static", 0x50000000, b"Par :", (w - 134, 25, 26, 18)),
            26: ("Static", 0x50000000, TEST_QUIZ_AUTHOR, (w - 107, 25, 105, 18)),
            27: ("Button", 0x50000000, b"Sauver", (w - 204, 25, 55, 18)),
            28: ("Static", 0x50000000, TEST_QUIZ_EXPLANATION, (110, 19, w - 324, 28)),
            29: ("Static", 0x50000000, TEST_QUIZ_TITLE, (110, 3, 260, 18)),
            31: ("Static", 0x50000000, b" Code :", (7, 29, 36, 15)),
            32: ("Static", 0x50000001, b" 0 / 7", (10, 1, 80, 20)),
            30: ("Edit", 0x50000800, b"      ", (44, 29, 53, 16)),  # no answer found yet
            120: ("Static", 0x50800000, b"", (0, 26, 100, 1)),
            121: ("Static", 0x50800000, b"", (100, 0, 1, 50)),
            122: ("Static", 0x50800000, b"", (w - 145, 0, 1, 50)),
        }
        controls = {window.id: window for parent, window in self.probe.children(header.handle)
                    if parent == header.handle}
        self.assertEqual(sorted(expected), sorted(controls))
        for control_id, (class_name, style, text, place) in expected.items():
            control = controls[control_id]
            with self.subTest(control=control_id):
                self.assertEqual(class_name.lower(), control.class_name.lower())
                self.assertEqual(hex(style), hex(control.style))
                if text is not None:
                    self.assertEqual(text, control.text)
                x, y = control.left - header.client_left, control.top - header.client_top
                self.assertEqual(place, (x, y, control.width, control.height))
        self.assertIn(b"example", controls[24].text)

        # Colours as drawn.
        shot = screenshot()
        hx, hy = header.client_left, header.client_top
        self.assertEqual((128, 128, 255), shot.pixel(hx + 104, hy + 44))
        link = controls[24]
        self.assertGreater(shot.count((50, 50, 255), link.left, link.top, link.right, link.bottom), 20)
        self.assertGreater(shot.count((212, 208, 200), status.left, status.top, status.right, status.bottom),
                           status.width * status.height // 3)
        self.assertEqual(TEST_QUIZ_PANEL, shot.pixel(question.client_left + 600, question.client_top + 525))

    def test_closing_saves_and_exits_with_zero(self):
        for how in ("message", "keys"):
            with self.subTest(how=how):
                answers = self.directory / "quiz.txt"
                answers.unlink(missing_ok=True)
                main = self.start_player()
                settle()
                if how == "message":
                    self.probe.post(main.handle, WM_CLOSE)
                else:
                    xdotool("mousemove", main.left + 300, main.top + 10)
                    click(main.left + 300, main.top + 10)
                    settle(0.3)
                    xdotool("key", "alt+F4")
                self.assertEqual(0, self.probe.wait_exit(10000))
                self.assertTrue(answers.exists(), "the saved answers file is written on close")
                self.assertEqual(b"\r\n" * 7, answers.read_bytes())


class WindowsThatCannotBeMade(PlayerTest):
    player = os.environ.get("QUIZ_NO_TEMPLATES", "")

    def test_says_so_in_french_and_exits_with_an_error(self):
        program = self.directory / "no_templates_quiz.exe"
        shutil.copy(self.player, program)
        self.probe.launch(program, self.directory)
        box = self.probe.wait_window("#32770")
        texts = [w.text for p, w in self.probe.children(box.handle) if w.class_name.lower() == "static" and w.text]
        self.assertEqual(b"Brolt information", box.text)
        self.assertIn("Erreur dans la création des panneaux du quiz".encode("cp1252"), texts)
        self.probe.post(box.handle, 0x0111, 1)  # WM_COMMAND IDOK: the OK button
        self.assertEqual(1, self.probe.wait_exit(10000))


class WebLink(PlayerTest):
    def setUp(self):
        super().setUp()
        logger = self.directory / "url_logger.exe"
        shutil.copy(os.environ["QUIZ_URL_LOGGER"], logger)
        command = f'"{windows_path(logger)}" "%1"'
        for scheme in ("http", "https"):
            wine_reg_add(f"HKCR\\{scheme}\\shell\\open\\command", None, command)
        self.opened = self.directory / "opened.txt"

    def opened_lines(self, wait=2.0):
        deadline = time.time() + wait
        while time.time() < deadline:
            settle(0.3)
        return self.opened.read_bytes().splitlines() if self.opened.exists() else []

    def test_link_opens_once_per_click(self):
        main = self.start_player()
        settle()
        header = next(w for p, w in self.probe.children(main.handle) if p == main.handle and w.height == 49)
        controls = {w.id: w for p, w in self.probe.children(header.handle) if p == header.handle}
        link, title = controls[24], controls[29]

        click(link.left + 20, link.top + 9)
        lines = self.opened_lines()
        self.assertEqual(1, len(lines), "one click opens the address once")
        self.assertTrue(lines[0].endswith(link.text), lines)

        click(link.left + 20, link.top + 9, repeat=2)
        self.assertEqual(lines * 2, self.opened_lines(), "a double click opens it once more, not twice")

        click(title.left + 20, title.top + 9)
        click(controls[26].left + 10, controls[26].top + 9)
        self.assertEqual(2, len(self.opened_lines()), "other labels open nothing")
        self.probe.post(main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit())


if __name__ == "__main__":
    unittest.main()
