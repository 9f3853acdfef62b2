"""Editing in the quiz editor with the usual gestures: Ctrl+Z and Ctrl+Y
through every edit, a question duplicated; the real quiz-editor.exe under
Wine driven with real keys and clicks."""
import time
import unittest

from harness import Window, screenshot, xdotool

from test_editor import IDC_ANSWER, IDC_CODE, IDC_CODES, IDC_PROBLEMS, IDC_QUESTIONS, IDOK, IDYES, NO_PROBLEM, WM_CLOSE, EditorTest

MESSAGE_TEXT = 0xFFFF  # a message box's text
LVM_GETTOPINDEX = 0x1027


class UndoAndRedo(EditorTest):
    def answers(self):
        return [r[0] for r in self.rows(IDC_QUESTIONS, (3,))]

    def pause(self):
        time.sleep(0.8)  # longer than the pause that ends a typing step

    def test_every_edit_is_undone_and_done_again_in_order(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png", self.pictures / "Éléphant_gris.jpg")
        self.wait_problems("0 erreur, 3 avertissements")
        added = ["SOLEIL", "GRENOUILLE", "ELEPHANT GRIS"]
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("ctrl+Down")
        moved = ["GRENOUILLE", "SOLEIL", "ELEPHANT GRIS"]
        self.assertEqual(moved, self.answers())
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("Delete")
        self.click_button(self.dialog("Supprimer une question"), IDYES)
        self.no_dialog()
        removed = ["SOLEIL", "ELEPHANT GRIS"]
        self.assertEqual(removed, self.answers())
        # Typing: the keys up to a pause are one step; another pause, another step.
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("alt+r", "End")
        self.type(" ET")
        self.pause()
        self.type(" NOIR")
        self.pause()
        typed = ["SOLEIL", "ELEPHANT GRIS ET NOIR"]
        self.assertEqual(typed, self.answers())
        # Ctrl+Z with the focus in the answer: the quiz's steps, not the field's own undo.
        states = [[], added, moved, removed, ["SOLEIL", "ELEPHANT GRIS ET"], typed]
        for k in range(len(states) - 1, 0, -1):
            self.keys("ctrl+z")
            self.assertEqual(states[k - 1], self.answers(), f"undone to step {k - 1}")
            if k == len(states) - 1:
                self.assertEqual(self.controls[IDC_ANSWER].handle, self.probe.focus())
        # With no question left the answer is disabled: the focus goes to the list.
        self.assertEqual(self.controls[IDC_QUESTIONS].handle, self.probe.focus())
        for k in range(1, len(states)):
            self.keys("ctrl+y")
            self.assertEqual(states[k], self.answers(), f"done again to step {k}")
        self.assertEqual("ELEPHANT GRIS ET NOIR", self.text_of(IDC_ANSWER))
        self.wait_problems("0 erreur, 2 avertissements")  # the checks follow the quiz put back
        # After an undo, a new edit forgets the steps undone.
        self.keys("ctrl+z", "ctrl+z")
        self.assertEqual(removed, self.answers())
        self.keys("alt+r", "End")
        self.type("!")
        self.keys("ctrl+y")
        self.assertEqual(["SOLEIL", "ELEPHANT GRIS!"], self.answers())

    def test_a_duplicated_question_comes_right_after_and_is_undone(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png")
        self.wait_problems("0 erreur, 2 avertissements")
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("ctrl+d")
        self.assertEqual([["Soleil.jpg", "SOLEIL"], ["Soleil.jpg", "SOLEIL"], ["grenouille.png", "GRENOUILLE"]],
                         self.rows(IDC_QUESTIONS, (2, 3)))
        self.assertEqual(1, self.selected(IDC_QUESTIONS))
        self.wait_problems("0 erreur, 3 avertissements")  # a score more, its code empty
        self.keys("alt+r")
        self.type("LUNE")
        self.assertEqual(["SOLEIL", "LUNE", "GRENOUILLE"], self.answers())
        self.keys("ctrl+z", "ctrl+z")
        self.assertEqual(["SOLEIL", "GRENOUILLE"], self.answers())


class DraggingQuestions(EditorTest):
    def drag(self, from_row, to_row):
        start = self.cell(IDC_QUESTIONS, from_row, 2)[1]
        end = self.cell(IDC_QUESTIONS, to_row, 2)[1]
        xdotool("mousemove", *start, "mousedown", 1)
        for k in range(1, 9):  # past the drag's threshold, then row by row
            xdotool("mousemove", start[0], start[1] + (end[1] - start[1]) * k // 8)
            time.sleep(0.05)
        xdotool("mouseup", 1)
        time.sleep(0.3)

    def test_a_row_dragged_moves_its_question_there(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png", self.pictures / "Éléphant_gris.jpg")
        self.wait_problems("0 erreur, 3 avertissements")
        answers = lambda: [r[0] for r in self.rows(IDC_QUESTIONS, (3,))]
        self.drag(0, 2)
        self.assertEqual(["GRENOUILLE", "ELEPHANT GRIS", "SOLEIL"], answers())
        self.assertEqual(2, self.selected(IDC_QUESTIONS))
        self.assertEqual("SOLEIL", self.text_of(IDC_ANSWER))
        self.drag(2, 1)
        self.assertEqual(["GRENOUILLE", "SOLEIL", "ELEPHANT GRIS"], answers())
        self.keys("ctrl+z")  # one step a drag
        self.assertEqual(["GRENOUILLE", "ELEPHANT GRIS", "SOLEIL"], answers())


class TryingADraft(EditorTest):
    def players(self):
        return [Window(line.split()[1:]) for line in self.probe.ask("windows-any", "WindowsApp")[0]]

    def test_a_draft_is_played_and_an_unplayable_quiz_is_refused_in_the_editors_words(self):
        self.start_editor()
        # Nothing to play: refused, with what is missing named as the editor names it.
        self.keys("F5")
        message = self.dialog("Éditeur de quiz")
        text = self.control_text(message, MESSAGE_TEXT)
        self.assertTrue(text.startswith("Le quiz ne peut pas être essayé :\n\nQuiz : "), text)
        self.assertNotIn("ligne", text)
        self.assertNotIn("quiz.txt", text)
        self.click_button(message, IDOK)
        self.no_dialog()
        # A question without an answer, codes not typed: played all the same.
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png")
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("alt+r", "BackSpace")
        self.wait_problems("1 erreur")
        self.keys("F5")
        self.wait_until(lambda: self.players() or self.probe.windows("#32770"), "the trial")
        self.assertEqual([], self.probe.windows("#32770"), "no message")
        player = self.players()[0]
        self.probe.post(player.handle, WM_CLOSE)
        self.wait_until(lambda: not self.players(), "the trial's player to close")


class ProblemsList(EditorTest):
    def red_pixels(self, shot, row):
        """The pixels of the problem's text (its third cell) drawn in a red."""
        _, (left, top, right, bottom) = self.cell_box(IDC_PROBLEMS, row, 2)
        pixels = [shot.pixel(x, y) for x in range(left, min(right, left + 300)) for y in range(top, bottom)]
        return sum(1 for r, g, b in pixels if r > 140 and g < 80 and b < 80)

    def test_an_error_is_red_and_in_sight_above_the_warnings(self):
        self.start_editor()
        pictures = [self.pictures / name for name in ("Soleil.jpg", "grenouille.png", "Éléphant_gris.jpg")]
        self.drop(*(pictures * 4))
        self.wait_problems("0 erreur, 12 avertissements")  # the twelve empty codes
        self.click_cell(IDC_PROBLEMS, 0, 2)
        self.keys("End")  # the list scrolled to its last warning
        self.assertGreater(self.probe.send(self.controls[IDC_PROBLEMS].handle, LVM_GETTOPINDEX), 0)
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("alt+r", "BackSpace")
        self.wait_problems("1 erreur, 12 avertissements")
        self.assertEqual(0, self.probe.send(self.controls[IDC_PROBLEMS].handle, LVM_GETTOPINDEX))
        self.assertEqual("erreur", self.cell(IDC_PROBLEMS, 0, 0)[0])
        self.click_cell(IDC_QUESTIONS, 0)  # no problem row chosen: each drawn in its own colour
        time.sleep(0.5)
        shot = screenshot()
        self.assertGreater(self.red_pixels(shot, 0), 20)
        self.assertEqual(0, self.red_pixels(shot, 1))


class CodesTable(EditorTest):
    def codes(self):
        return [r[0] for r in self.rows(IDC_CODES, (1,))]

    def test_codes_are_typed_in_their_cells_enter_going_to_the_next_score(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png", self.pictures / "Éléphant_gris.jpg")
        self.wait_problems("0 erreur, 3 avertissements")
        self.click_cell(IDC_CODES, 0, 1, repeat=2)
        for code in ("LAPIN", "RENARD", "HIBOU"):
            self.type(code)
            self.keys("Return")
        self.assertEqual(["LAPIN", "RENARD", "HIBOU"], self.codes())
        self.wait_problems(NO_PROBLEM)
        self.assertEqual(2, self.selected(IDC_CODES))
        self.assertEqual("HIBOU", self.text_of(IDC_CODE))
        self.assertEqual(self.controls[IDC_CODES].handle, self.probe.focus())  # past the last score: the table
        # Escape leaves the code as it was; Enter on the table opens its cell, F2 too.
        self.keys("Up", "Return")
        self.type("PAS CELUI-CI")
        self.keys("Escape")
        self.assertEqual(["LAPIN", "RENARD", "HIBOU"], self.codes())
        self.keys("Up", "F2")
        self.type("CHAT")
        self.click_cell(IDC_QUESTIONS, 0)  # leaving the cell keeps what was typed
        self.assertEqual(["CHAT", "RENARD", "HIBOU"], self.codes())
        # Each cell is one step to undo.
        self.keys("ctrl+z")
        self.assertEqual(["LAPIN", "RENARD", "HIBOU"], self.codes())
        self.keys("ctrl+z")
        self.assertEqual(["LAPIN", "RENARD", ""], self.codes())


if __name__ == "__main__":
    unittest.main()
