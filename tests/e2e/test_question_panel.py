"""Playing a quiz as a player would: real keys and clicks on the question
panel of a real quiz executable under Wine, its state read back from outside
and from screenshots, and the saved answers file read after closing."""
import os
import unittest

from harness import PlayerTest, click, screenshot, settle, xdotool

PLAYABLE = os.environ.get("QUIZ_PLAYABLE", "")
ANSWERS_FILE = "playable_quiz.txt"
QUESTIONS = 8

IDC_PICTURE, IDC_PREV, IDC_NEXT = 9907, 9906, 9905
IDC_ANSWER, IDC_VERDICT, IDC_LIST = 9000, 9500, 10000
IDC_CODE_FIELD, IDC_SCORE = 30, 32
WM_CLOSE, CB_GETCURSEL, LB_GETITEMHEIGHT, LB_GETTOPINDEX = 0x0010, 0x0147, 0x01A1, 0x018E

GREEN, RED, NEAR = (0, 255, 0), (255, 0, 0), (255, 203, 38)
PANEL = (10, 20, 30)


class PanelTest(PlayerTest):
    """Opens a quiz executable and knows the controls of its two panels."""
    player = PLAYABLE

    def open_quiz(self, saved_lines=None):
        if saved_lines is not None:
            (self.directory / ANSWERS_FILE).write_bytes(b"".join(line + b"\r\n" for line in saved_lines))
        self.main = self.start_player()
        settle(0.5)
        self.find_panels()

    def find_panels(self):
        """The two panels of the player's main window, and their controls by id."""
        children = self.probe.children(self.main.handle)
        panels = [w for p, w in children if p == self.main.handle and w.class_name == "#32770"]
        self.header = next(w for w in panels if w.height == 49)
        self.panel = next(w for w in panels if w.height != 49)
        self.controls = {w.id: w for p, w in self.probe.children(self.panel.handle) if p == self.panel.handle}
        self.header_controls = {w.id: w for p, w in self.probe.children(self.header.handle) if p == self.header.handle}

    def text(self, control_id):
        return self.probe.text(self.controls[control_id].handle)

    def score(self):
        return (self.probe.text(self.header_controls[IDC_SCORE].handle),
                self.probe.text(self.header_controls[IDC_CODE_FIELD].handle))

    def current(self):
        return self.probe.send(self.controls[IDC_LIST].handle, CB_GETCURSEL)

    def click_control(self, control_id):
        c = self.controls[control_id]
        click((c.left + c.right) // 2, (c.top + c.bottom) // 2)
        settle(0.3)

    def type_answer(self, text, enter=True):
        """Clicks into the answer box, replaces its text with real keys, and releases Enter."""
        self.click_control(IDC_ANSWER)
        xdotool("key", "End", "shift+Home", "BackSpace")
        if text:
            xdotool("type", "--delay", 30, text)
        if enter:
            xdotool("key", "Return")
        settle(0.3)

    def close_and_read_answers(self):
        self.probe.post(self.main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))
        return (self.directory / ANSWERS_FILE).read_bytes().split(b"\r\n")[:-1]

    def picture_extent(self, shot):
        """The width and height of the bitmap shown, from the screenshot: the
        control fills the space around a smaller bitmap with the colour of the
        bitmap's upper-left pixel, which the test pictures give a colour of its own."""
        c = self.controls[IDC_PICTURE]
        left, top = c.client_left, c.client_top
        right, bottom = left + c.client_width, top + c.client_height
        fill = shot.pixel(left, top)
        xs, ys = [], []
        for y in range(top, bottom):
            for x in range(left, right):
                if shot.pixel(x, y) != fill:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def verdict_colours(self, shot):
        c = self.controls[IDC_VERDICT]
        area = (c.client_left, c.client_top, c.client_left + c.client_width, c.client_top + c.client_height)
        return {colour: shot.count(colour, *area) for colour in (GREEN, RED, NEAR)}, c.client_width * c.client_height



class QuestionPanel(PanelTest):
    def test_controls_of_the_panel(self):
        self.open_quiz()
        # Created styles; an edit control takes WS_BORDER off and draws its own
        # border, a combo box gives WS_VSCROLL to its list.
        expected = {
            IDC_PICTURE: ("static", 0x5080020E, (5, 5, 640, 480)),
            IDC_PREV: ("button", 0x50800000, (5, 490, 60, 20)),
            IDC_ANSWER: ("edit", 0x50800081 & ~0x00800000, (170, 490, 230, 20)),
            IDC_VERDICT: ("static", 0x50800201, (410, 490, 100, 20)),
            IDC_NEXT: ("button", 0x50800000, (585, 490, 60, 20)),
            IDC_LIST: ("combobox", 0x50200803 & ~0x00200000, (170, 515, 230, None)),
        }
        self.assertEqual(sorted(expected), sorted(self.controls))
        for control_id, (class_name, style, place) in expected.items():
            with self.subTest(control=control_id):
                c = self.controls[control_id]
                self.assertEqual(class_name, c.class_name.lower())
                self.assertEqual(hex(style), hex(c.style))
                x, y = c.left - self.panel.client_left, c.top - self.panel.client_top
                got = (x, y, c.width, c.height if place[3] is not None else None)
                self.assertEqual(place, got)
        self.assertEqual(b"<--", self.text(IDC_PREV))
        self.assertEqual(b"-->", self.text(IDC_NEXT))
        self.assertEqual(b"?", self.text(IDC_VERDICT))
        self.assertEqual((b" 0 / 8", b"      "), self.score())
        self.assertEqual(0, self.current())
        shot = screenshot()
        self.assertEqual(PANEL, shot.pixel(self.panel.client_left + 600, self.panel.client_top + 525))

    def test_pictures_as_shown(self):
        self.open_quiz()
        # The control's client area is 638 x 478 inside its border, so a
        # bitmap of the full box shows as 638 x 478.
        expected = [(638, 478), (638, 448), (638, 426), (480, 478), (524, 478), (525, 478), None, None]
        no_picture = []
        for index, extent in enumerate(expected):
            with self.subTest(question=index):
                self.assertEqual(index, self.current())
                shot = screenshot()
                self.assertEqual(extent, self.picture_extent(shot))
                if extent is None:
                    c = self.controls[IDC_PICTURE]
                    no_picture.append(shot.pixel(c.client_left + 300, c.client_top + 200))
            self.click_control(IDC_NEXT)
        self.assertEqual([PANEL, PANEL], no_picture, "where there is no picture the panel shows through")
        self.assertEqual(0, self.current(), "--> on the last question wraps to the first")
        self.assertEqual([], self.probe.windows("#32770"), "no message box for a missing or unreadable picture")

    def test_typing_rates_with_real_keys_and_colours(self):
        self.open_quiz()
        self.type_answer("  chat ")
        self.assertEqual(b"BRAVO", self.text(IDC_VERDICT))
        colours, area = self.verdict_colours(screenshot())
        self.assertGreater(colours[GREEN], area // 2, "BRAVO on green")
        self.assertEqual((b" 1 / 8", b"CODE1"), self.score())

        self.type_answer("xyz")
        self.assertEqual(b"FAUX", self.text(IDC_VERDICT))
        colours, area = self.verdict_colours(screenshot())
        self.assertGreater(colours[RED], area // 2, "FAUX on red")
        self.assertEqual((b" 0 / 8", b"      "), self.score())

        self.type_answer("chta")
        self.assertEqual(b"Anagramme", self.text(IDC_VERDICT))

        self.type_answer("chats")
        self.assertEqual(b"Quasiment", self.text(IDC_VERDICT))
        colours, area = self.verdict_colours(screenshot())
        self.assertGreater(colours[NEAR], area // 4, "a near word on RGB(255, 203, 38)")
        self.assertGreater(colours[RED], 0, "with its text on red")

        self.type_answer("")
        self.assertEqual(b"?", self.text(IDC_VERDICT))
        colours, _ = self.verdict_colours(screenshot())
        self.assertEqual({GREEN: 0, RED: 0, NEAR: 0}, colours, "? keeps the default colours")

        # Enter and Tab never enter the box.
        self.type_answer("ab", enter=False)
        xdotool("key", "Tab", "Return", "Tab")
        settle(0.3)
        self.assertEqual(b"ab", self.text(IDC_ANSWER))

    def test_navigation_keeps_each_answer(self):
        self.open_quiz()
        self.type_answer("chat")
        # "<--" on the first question shows the last one.
        self.click_control(IDC_PREV)
        self.assertEqual(QUESTIONS - 1, self.current())
        self.assertEqual(b"", self.text(IDC_ANSWER))
        # "-->" on the last one shows the first again, with its answer and verdict.
        self.click_control(IDC_NEXT)
        self.assertEqual(0, self.current())
        self.assertEqual(b"chat", self.text(IDC_ANSWER))
        self.assertEqual(b"BRAVO", self.text(IDC_VERDICT))

        # Typed without Enter, then a click on "-->": rated on losing the focus, stored, then moved.
        self.click_control(IDC_NEXT)
        self.type_answer("la tour eiffel", enter=False)
        self.assertEqual(b"?", self.text(IDC_VERDICT))
        self.click_control(IDC_NEXT)
        self.assertEqual(2, self.current())
        self.assertEqual((b" 2 / 8", b"CODE2"), self.score())
        self.click_control(IDC_PREV)
        self.assertEqual(b"la tour eiffel", self.text(IDC_ANSWER))
        self.assertEqual(b"BRAVO", self.text(IDC_VERDICT))

        # Question 3: typed, then "-->" stores slot 3.
        self.click_control(IDC_NEXT)
        self.click_control(IDC_NEXT)
        self.type_answer("rom", enter=False)
        self.click_control(IDC_NEXT)
        self.assertEqual(4, self.current())

        # The list: a real click on Image n°7 shows question 6.
        self.click_control(IDC_LIST)
        drop = self.probe.windows("ComboLBox")
        self.assertEqual(1, len(drop), "the list drops down")
        item_height = self.probe.send(drop[0].handle, LB_GETITEMHEIGHT)
        top_index = self.probe.send(drop[0].handle, LB_GETTOPINDEX)
        click(drop[0].client_left + 40, drop[0].client_top + (6 - top_index) * item_height + item_height // 2)
        settle(0.4)
        self.assertEqual(6, self.current())
        self.assertEqual("Image n°7".encode("cp1252"), self.text(IDC_LIST))

        lines = self.close_and_read_answers()
        self.assertEqual([b"chat", b"la tour eiffel", b"", b"rom", b"", b"", b"", b""], lines)

    def test_saved_answers_count_at_start_and_f2_saves_what_is_stored(self):
        self.open_quiz(saved_lines=[b"chat", b"", b"arc de triomphe", b"", b"", b"", b"", b"seine"])
        self.assertEqual((b" 3 / 8", b"CODE3"), self.score())
        self.assertEqual(b"chat", self.text(IDC_ANSWER))
        self.assertEqual(b"BRAVO", self.text(IDC_VERDICT))

        # F2 writes what is stored: the edit of the current answer is not stored yet.
        self.type_answer("chien", enter=False)
        xdotool("key", "F2")
        settle(0.5)
        saved = (self.directory / ANSWERS_FILE).read_bytes().split(b"\r\n")[:-1]
        self.assertEqual(b"chat", saved[0])
        # Closing stores the box first.
        lines = self.close_and_read_answers()
        self.assertEqual(b"chien", lines[0])
        self.assertEqual(b"seine", lines[7])


class EmptyQuiz(PanelTest):
    """A quiz whose payload holds no question: nothing to show, nowhere to go."""
    player = os.environ.get("QUIZ_EMPTY", "")

    def test_arrows_and_list_do_nothing(self):
        self.open_quiz()
        # Nothing is ever rated, so the code field keeps its empty start.
        self.assertEqual((b" 0 / 0", b""), self.score())
        self.type_answer("chat")
        self.assertEqual(b"?", self.text(IDC_VERDICT), "nothing to rate against")
        for control_id in (IDC_PREV, IDC_NEXT, IDC_PREV):
            self.click_control(control_id)
        self.click_control(IDC_LIST)
        xdotool("key", "Down", "Return")
        settle(0.3)
        self.assertEqual(b"chat", self.text(IDC_ANSWER), "the box keeps what was typed")
        self.assertEqual([], self.probe.windows("#32770"))
        self.probe.post(self.main.handle, WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(b"", (self.directory / "empty_quiz.txt").read_bytes())


if __name__ == "__main__":
    unittest.main()
