"""The quiz editor as an author uses it: the real quiz-editor.exe under Wine,
driven with real keys and clicks (xdotool), pictures chosen in the file
dialog or dropped from outside, its windows read by the probe; the folders it
writes read back, the quizzes it makes compared byte for byte with the
command line's and played in the real player."""
import os
import re
import shutil
import subprocess
import time
import unittest
from pathlib import Path
from unittest import mock

import test_question_panel as panel
from harness import Window, click, hexlify, screenshot, unhex, windows_path, xdotool
from test_builder import run_builder

EDITOR = Path(os.environ.get("QUIZ_EDITOR", ""))
SAMPLE = Path(os.environ.get("QUIZ_SAMPLE", ""))

# tools/editor/editor_ids.h
IDC_TITLE, IDC_AUTHOR, IDC_EXPLANATION, IDC_EXTRA1, IDC_EXTRA2 = 2001, 2002, 2003, 2004, 2005
IDC_VARIANT, IDC_ANSWERS, IDC_HINT_MODE, IDC_COLOUR_SWATCH, IDC_COLOUR = 2006, 2008, 2009, 2010, 2011
IDC_WEB_ADDRESS, IDC_IGNORE_ACCENTS, IDC_ACCEPT_SECOND = 2012, 2013, 2014
IDC_CODES, IDC_CODE, IDC_QUESTIONS = 2020, 2021, 2030
IDC_ANSWER, IDC_ALT_ANSWER, IDC_THIRD_TEXT, IDC_HINT, IDC_SECOND_HINT = 2031, 2032, 2033, 2034, 2035
IDC_PROBLEMS, IDC_PROBLEM_SUMMARY, IDC_STATUS = 2040, 2041, 2050
IDC_ADVANCED, IDC_LABEL_OFFSET = 1300, 500
IDM_ADD_PICTURES, IDM_REPLACE_PICTURE, IDM_MOVE_UP, IDM_MOVE_DOWN, IDM_REMOVE = 1010, 1011, 1012, 1013, 1014
IDC_SAVE_CHANGES, IDC_DISCARD_CHANGES, IDCANCEL, IDYES = 2100, 2101, 2, 6
LVM_GETITEMCOUNT, LVM_GETNEXTITEM, LVNI_SELECTED, BM_GETCHECK = 0x1004, 0x100C, 2, 0x00F0
WM_CLOSE = 0x0010
IDM_BUILD, IDM_TRY = 1005, 1006  # the panel's buttons, as the menu's items
WS_DISABLED = 0x08000000
BS_DEFPUSHBUTTON = 0x00000001
WS_VISIBLE = 0x10000000
IDC_BUILD_PROGRESS, IDC_CANCEL_BUILD, PBM_GETPOS = 1250, 1251, 0x0408
THUMBNAIL_WIDTH = 64
# Windows' colour dialog (colordlg.h): its red, green and blue fields.
COLOR_RED, COLOR_GREEN, COLOR_BLUE, IDOK = 706, 707, 708, 1

NO_PROBLEM = "aucun : le quiz peut être créé."
CHECKING = "vérification en cours…"
EXPECTED_IMPORTS = {"kernel32.dll", "user32.dll", "gdi32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
                    "msvcrt.dll", "advapi32.dll", "comctl32.dll", "comdlg32.dll", "usp10.dll"}


def manifest_fields(path):
    """quiz.txt as (section, key, value) lines, comments and blank lines left out."""
    fields, section = [], "header"
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            section = line.strip("[]")
            fields.append((section, "", ""))
            continue
        key, _, value = line.partition(":")
        fields.append((section, key.strip(), value.strip()))
    return fields


class EditorTest(panel.PanelTest):
    """Starts the editor in the test's directory and knows its controls."""

    def setUp(self):
        super().setUp()
        self.pictures = self.directory / "images"
        self.pictures.mkdir()
        shutil.copy(SAMPLE / "soleil.jpg", self.pictures / "Soleil.jpg")
        shutil.copy(SAMPLE / "maison.jpg", self.pictures / "Éléphant_gris.jpg")
        subprocess.run(["convert", str(SAMPLE / "arbre.jpg"), str(self.pictures / "grenouille.png")], check=True)

    def start_editor(self):
        self.probe.launch(EDITOR, self.directory)
        self.main = self.probe.wait_window("QuizEditor")
        self.wait_until(lambda: self.summary() not in ("", CHECKING), "the first checks")
        self.controls = {w.id: w for _, w in self.probe.children(self.main.handle)}

    def wait_until(self, condition, what, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.1)
        self.fail(f"waited in vain for {what}")

    def text_of(self, control_id):
        return self.probe.text(self.controls[control_id].handle).decode("cp1252")

    def caption(self):
        return self.probe.text(self.main.handle).decode("cp1252")

    def summary(self):
        children = self.probe.children(self.main.handle)
        return next(w.text for _, w in children if w.id == IDC_PROBLEM_SUMMARY).decode("cp1252")

    def cell(self, list_id, row, column):
        """The cell's text and its centre on the screen."""
        text, (left, top, right, bottom) = self.cell_box(list_id, row, column)
        return text, ((left + right) // 2, (top + bottom) // 2)

    def cell_box(self, list_id, row, column):
        words = self.probe.ask("list-item", hex(self.controls[list_id].handle), row, column)[1]
        return unhex(words[0]).decode("cp1252"), tuple(int(w) for w in words[1:])

    def rows(self, list_id, columns):
        count = self.probe.send(self.controls[list_id].handle, LVM_GETITEMCOUNT)
        return [[self.cell(list_id, row, c)[0] for c in columns] for row in range(count)]

    def selected(self, list_id):
        return self.probe.send(self.controls[list_id].handle, LVM_GETNEXTITEM, -1, LVNI_SELECTED)

    def click_cell(self, list_id, row, column=2, repeat=1):
        click(*self.cell(list_id, row, column)[1], repeat=repeat)
        time.sleep(0.3)

    def keys(self, *keys):
        xdotool("key", "--delay", 60, *keys)
        time.sleep(0.2)

    def type(self, text):
        xdotool("type", "--delay", 30, text)
        time.sleep(0.2)

    def dialog(self, title_start=None):
        """The editor's dialog now shown (a file dialog, a message box, the unsaved-changes question)."""
        found = []

        def shown():
            found[:] = [w for w in self.probe.windows("#32770")
                        if title_start is None or w.text.decode("cp1252").startswith(title_start)]
            return bool(found)

        self.wait_until(shown, f"a dialog {title_start or ''}")
        time.sleep(0.4)  # its controls made and the focus given
        return found[0]

    def no_dialog(self):
        self.wait_until(lambda: not self.probe.windows("#32770"), "the dialog to close")

    def answer_file_dialog(self, title_start, path):
        """Types a full path in the file dialog's name box, as an author can, and presses Enter."""
        self.dialog(title_start)
        self.keys("ctrl+a")
        self.type(path)
        self.keys("Return")

    def dialog_button(self, dialog, button_id):
        return next(w for p, w in self.probe.children(dialog.handle) if p == dialog.handle and w.id == button_id)

    def click_button(self, dialog, button_id):
        b = self.dialog_button(dialog, button_id)
        click((b.left + b.right) // 2, (b.top + b.bottom) // 2)

    def drop(self, *paths):
        self.probe.ask("drop", hex(self.main.handle), 500, 200,
                       *[hexlify(windows_path(p).encode("cp1252")) for p in paths])

    def wait_problems(self, summary):
        self.wait_until(lambda: self.summary().startswith(summary), f"the problems « {summary} »")

    def open_folder(self, folder):
        """Opens a quiz folder's quiz.txt with Ctrl+O and the file dialog."""
        self.keys("ctrl+o")
        self.answer_file_dialog("Ouvrir un quiz", windows_path(folder / "quiz.txt"))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Ouvert"), "the opened quiz")

    def save(self):
        self.keys("ctrl+s")
        self.wait_until(lambda: not self.caption().split(" - ")[0].endswith("*"), "the saved quiz")

    def problems(self):
        return self.rows(IDC_PROBLEMS, range(3))

    def built_quiz_message(self):
        """The message that follows a build: its words, and its buttons by their text."""
        box = self.dialog("Éditeur de quiz")
        children = [w for _, w in self.probe.children(box.handle)]
        words = " ".join(self.probe.text(w.handle).decode("cp1252") for w in children)
        return box, words, {self.probe.text(w.handle).decode("cp1252"): w for w in children if w.class_name == "Button"}

    def close_built_quiz_message(self, another_follows=False):
        _, words, _ = self.built_quiz_message()
        self.keys("Escape")
        if not another_follows:
            self.no_dialog()
        return words

    def control_text(self, window, control_id):
        return next(w for _, w in self.probe.children(window.handle) if w.id == control_id).text.decode("cp1252")

    def panel_controls(self):
        """The visible controls of the panel, as the probe sees them now."""
        panel = next(w for p, w in self.probe.children(self.main.handle) if p == self.main.handle and w.id == 0)
        return panel, [w for p, w in self.probe.children(self.main.handle) if p == panel.handle and w.visible
                       and w.width > 0 and w.height > 0]

    def stale_controls(self):
        """The controls whose pixels on screen differ from a full repaint of the window."""
        time.sleep(0.8)
        shown = screenshot()
        self.probe.redraw(self.main.handle)
        time.sleep(0.8)
        drawn = screenshot()
        _, controls = self.panel_controls()
        stale = []
        for w in controls:
            box = (max(w.left, 0), max(w.top, 0), min(w.right, 1024), min(w.bottom, 768))
            differing = sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2])
                            if shown.pixel(x, y) != drawn.pixel(x, y))
            if differing > w.height:  # an edit's caret may blink in between
                stale.append((w.id, w.class_name, differing))
        return stale


def quiz_folder(directory, name, manifest, newline="\n"):
    """A quiz folder with two of the sample's drawings and the manifest given."""
    folder = directory / name
    folder.mkdir()
    shutil.copy(SAMPLE / "soleil.jpg", folder / "soleil.jpg")
    shutil.copy(SAMPLE / "arbre.jpg", folder / "arbre.jpg")
    (folder / "quiz.txt").write_bytes(manifest.replace("\n", newline).encode("utf-8"))
    return folder


def builder_lines(folder, target, kind):
    """The builder's messages of one kind ("erreur", "attention") for the
    folder, as (where, text), its output (code page 1252) in order."""
    run = run_builder("build", windows_path(folder), windows_path(target))
    found = []
    for line in (run.stdout + run.stderr).decode("cp1252").splitlines():
        where, separator, text = line.partition(f" : {kind} : ")
        if separator:
            found.append((where, text))
    return run, found


class MakingAQuiz(EditorTest):
    def test_a_quiz_made_from_nothing_is_saved_built_played_and_opened_again(self):
        self.start_editor()
        self.assertEqual("Nouveau quiz - Éditeur de quiz", self.caption())
        self.assertEqual([["erreur", "Quiz", "le quiz n'a aucune question : ajoutez des sections [question]"]],
                         self.rows(IDC_PROBLEMS, range(3)))

        # Two pictures from the file dialog (Ctrl+I), several at once; one dropped from outside.
        self.keys("ctrl+i")
        self.answer_file_dialog("Ajouter des images", windows_path(self.pictures))
        time.sleep(0.5)
        self.type('"Soleil.jpg" "grenouille.png"')
        self.keys("Return")
        self.no_dialog()
        self.drop(self.pictures / "Éléphant_gris.jpg")
        self.wait_until(lambda: self.probe.send(self.controls[IDC_QUESTIONS].handle, LVM_GETITEMCOUNT) == 3,
                        "three questions")
        self.assertEqual([["1", "Soleil.jpg", "SOLEIL"], ["2", "grenouille.png", "GRENOUILLE"],
                          ["3", "Éléphant_gris.jpg", "ELEPHANT GRIS"]], self.rows(IDC_QUESTIONS, (1, 2, 3)))
        # Each question shows its picture's thumbnail, after its number: the sun's yellow in the middle of the first.
        # The thumbnails are made in the background.
        _, (_, top, number_right, bottom) = self.cell_box(IDC_QUESTIONS, 0, 1)
        x, y = number_right + THUMBNAIL_WIDTH // 2 + 2, (top + bottom) // 2

        def sun_shown():
            shot = screenshot()
            around = [shot.pixel(x + dx, y + dy) for dx in range(-3, 4) for dy in range(-3, 4)]
            return any(r > 200 and g > 150 and b < 100 for r, g, b in around)

        self.wait_until(sun_shown, "the sun's thumbnail")
        self.assertEqual(["1 bonne réponse", "2 bonnes réponses", "3 bonnes réponses"],
                         [r[0] for r in self.rows(IDC_CODES, (0,))])

        # The fields with real keys: mnemonics, Tab order, the chosen question's answer, a code per score.
        self.keys("alt+t")
        self.type("Les dessins")
        self.keys("Tab")
        self.type("Camille")
        self.assertEqual(("Les dessins", "Camille"), (self.text_of(IDC_TITLE), self.text_of(IDC_AUTHOR)))
        self.assertEqual("Les dessins* - Éditeur de quiz", self.caption())
        self.click_cell(IDC_QUESTIONS, 2)
        self.keys("alt+r")
        self.type("ELEPHANT")
        self.assertEqual("ELEPHANT", self.cell(IDC_QUESTIONS, 2, 3)[0])
        for row, code in enumerate(("LAPIN", "RENARD", "HIBOU")):
            self.click_cell(IDC_CODES, row, 1)
            self.keys("alt+h")
            self.type(code)
        self.assertEqual([["LAPIN"], ["RENARD"], ["HIBOU"]], self.rows(IDC_CODES, (1,)))
        self.wait_problems(NO_PROBLEM)
        self.assertEqual(0, self.probe.send(self.controls[IDC_PROBLEMS].handle, LVM_GETITEMCOUNT))
        shot = screenshot()
        shot.save(self.directory / "editor.png")

        # Saved (Ctrl+S) into a new folder: the manifest the command line reads, the pictures copied.
        folder = self.directory / "MonQuiz"
        self.keys("ctrl+s")
        self.answer_file_dialog("Enregistrer le quiz", windows_path(folder))
        self.wait_until(lambda: self.caption() == "Les dessins - Éditeur de quiz", "the saved caption")
        self.assertEqual(["Soleil.jpg", "grenouille.png", "quiz.txt", "Éléphant_gris.jpg"],
                         sorted(p.name for p in folder.iterdir()))
        for name in ("Soleil.jpg", "grenouille.png", "Éléphant_gris.jpg"):
            self.assertEqual((self.pictures / name).read_bytes(), (folder / name).read_bytes(), name)
        fields = manifest_fields(folder / "quiz.txt")
        self.assertIn(("header", "titre", "Les dessins"), fields)
        self.assertIn(("header", "auteur", "Camille"), fields)
        questions = [(k, v) for s, k, v in fields if s == "question" and k in ("image", "réponse")]
        self.assertEqual([("image", "Soleil.jpg"), ("réponse", "SOLEIL"), ("image", "grenouille.png"),
                          ("réponse", "GRENOUILLE"), ("image", "Éléphant_gris.jpg"), ("réponse", "ELEPHANT")],
                         questions)
        self.assertEqual(["LAPIN", "RENARD", "HIBOU"], [v for s, k, v in fields if s == "codes" and k == "code"])
        saved = {p.name: (p.read_bytes(), p.stat().st_mtime_ns) for p in folder.iterdir()}

        # Tried (F5): the real player plays the quiz in memory; the author's files stay as they are.
        self.keys("F5")
        players = []

        def playing():
            players[:] = [Window(line.split()[1:]) for line in self.probe.ask("windows-any", "WindowsApp")[0]]
            return bool(players)

        self.wait_until(playing, "the player of the trial")
        self.assertEqual(b"Les dessins", players[0].text)
        self.probe.post(players[0].handle, WM_CLOSE)
        self.wait_until(lambda: not playing(), "the trial's player to close")
        self.assertEqual(saved, {p.name: (p.read_bytes(), p.stat().st_mtime_ns) for p in folder.iterdir()})

        # Built (Alt+Z) into a quiz executable, byte for byte what the command line makes of the saved folder.
        (self.directory / "construit").mkdir()
        built = self.directory / "construit" / "dessins.exe"
        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(built))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Quiz écrit"), "the built quiz")
        self.assertIn("(3 questions, 3 images, 0 avertissement)", self.text_of(IDC_STATUS))
        # The result in a few words, the details folded away; "Jouer" plays the quiz built.
        box, words, buttons = self.built_quiz_message()
        self.assertIn(f"Quiz prêt : dessins.exe (3 questions, {(built.stat().st_size + 512) // 1024} Ko)", words)
        self.assertNotIn("voir les détails", words)  # no warning
        self.assertIn("Sans « Adresse web du lien », le lien du quiz affiche « www.example », qui ne mène à aucun site.",
                      words)
        self.assertLessEqual({"Ouvrir le dossier", "Jouer", "Fermer"}, set(buttons))
        jouer = buttons["Jouer"]
        click((jouer.left + jouer.right) // 2, (jouer.top + jouer.bottom) // 2)
        self.no_dialog()

        def played():
            return [w for w in self.probe.windows_any("WindowsApp") if w.text == b"Les dessins"]

        self.wait_until(played, "the built quiz's player")
        self.probe.post(played()[0].handle, WM_CLOSE)
        self.wait_until(lambda: not played(), "the built quiz's player to close")
        command_line = self.directory / "construit" / "ligne-de-commande.exe"
        run = run_builder("build", windows_path(folder), windows_path(command_line))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertEqual(command_line.read_bytes(), built.read_bytes())

        # As one web page (File, "Créer la page web…"), what the command line makes of the saved folder.
        page = self.directory / "construit" / "dessins.html"
        self.keys("alt+f", "p")
        self.answer_file_dialog("Créer la page web", windows_path(page))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Page écrite"), "the written page")
        (self.directory / "ligne").mkdir()
        page_command_line = self.directory / "ligne" / "dessins.html"
        run = run_builder("page", windows_path(folder), windows_path(page_command_line))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertEqual(page_command_line.read_bytes(), page.read_bytes())

        # Opened again (Ctrl+O): the executable unpacked by the builder into a new folder, with the same fields.
        self.keys("ctrl+o")
        self.answer_file_dialog("Ouvrir un quiz", windows_path(built))
        self.answer_file_dialog("Ouvrir un quiz fabriqué", windows_path(self.directory / "Defait"))
        self.wait_until(lambda: self.caption() == "Les dessins - Éditeur de quiz" and
                        self.text_of(IDC_STATUS).startswith("Ouvert"), "the unpacked quiz")
        self.assertEqual(("Les dessins", "Camille"), (self.text_of(IDC_TITLE), self.text_of(IDC_AUTHOR)))
        self.assertEqual([["1", "SOLEIL"], ["2", "GRENOUILLE"], ["3", "ELEPHANT"]], self.rows(IDC_QUESTIONS, (1, 3)))
        self.assertEqual([["LAPIN"], ["RENARD"], ["HIBOU"]], self.rows(IDC_CODES, (1,)))
        self.assertTrue((self.directory / "Defait" / "quiz.txt").exists())
        self.keys("alt+F4")
        self.assertEqual(0, self.probe.wait_exit(10000))

        # Played in the real player to BRAVO.
        self.player = built
        self.open_quiz()
        self.assertEqual(b"Les dessins", self.main.text)
        self.type_answer("soleil")
        self.assertEqual(b"BRAVO", self.text(panel.IDC_VERDICT))
        self.assertEqual((b" 1 / 3", b"LAPIN"), self.score())

    def test_every_field_of_a_quiz_executable_comes_back(self):
        folder = quiz_folder(self.directory, "complet",
            "titre : Tout\nauteur : Dominique\nexplication : Tapez le nom.\ntexte supplémentaire 1 : CE1\n"
            "texte supplémentaire 2 : Printemps\nvariante : 7\nréponses par question : 2\nmode des indices : 3\n"
            "couleur du panneau : 246, 199, 96\nadresse web : www.exemple.fr\n"
            "accents et majuscules ignorés : oui\ndeuxième réponse acceptée : oui\n\n"
            "[question]\nimage : soleil.jpg\nréponse : SOLEIL\ndeuxième réponse : ASTRE\ntroisième texte : jaune\n"
            "indice : Il brille.\ndeuxième indice : Il chauffe.\n\n"
            "[question]\nimage : arbre.jpg\nréponse : ARBRE\ndeuxième réponse : CHENE\ntroisième texte : vert\n"
            "indice : Il pousse.\ndeuxième indice : Il a des feuilles.\n\n[codes]\ncode : UN\ncode : DEUX\n")
        executable = self.directory / "complet.exe"
        run = run_builder("build", windows_path(folder), windows_path(executable))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)

        self.start_editor()
        self.keys("ctrl+o")
        self.answer_file_dialog("Ouvrir un quiz", windows_path(executable))
        self.answer_file_dialog("Ouvrir un quiz fabriqué", windows_path(self.directory / "rouvert"))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Ouvert"), "the unpacked quiz")
        self.assertEqual(["Tout", "Dominique", "Tapez le nom.", "CE1", "Printemps", "7", "www.exemple.fr"],
                         [self.text_of(i) for i in (IDC_TITLE, IDC_AUTHOR, IDC_EXPLANATION, IDC_EXTRA1, IDC_EXTRA2,
                                                    IDC_VARIANT, IDC_WEB_ADDRESS)])
        self.assertEqual(["2 : une deuxième réponse", "3 : deux indices par question", "246, 199, 96"],
                         [self.text_of(i) for i in (IDC_ANSWERS, IDC_HINT_MODE, IDC_COLOUR_SWATCH)])
        self.assertEqual([1, 1], [self.probe.send(self.controls[i].handle, BM_GETCHECK)
                                  for i in (IDC_IGNORE_ACCENTS, IDC_ACCEPT_SECOND)])
        self.assertEqual([["SOLEIL"], ["ARBRE"]], self.rows(IDC_QUESTIONS, (3,)))
        self.click_cell(IDC_QUESTIONS, 1)
        self.assertEqual(["ARBRE", "CHENE", "vert", "Il pousse.", "Il a des feuilles."],
                         [self.text_of(i) for i in (IDC_ANSWER, IDC_ALT_ANSWER, IDC_THIRD_TEXT, IDC_HINT,
                                                    IDC_SECOND_HINT)])
        self.assertEqual([["UN"], ["DEUX"]], self.rows(IDC_CODES, (1,)))
        self.wait_problems(NO_PROBLEM)
        # Saved as it came, the folder is the one the author wrote, field for field.
        self.keys("ctrl+s")
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Enregistré"), "the saved quiz")
        self.assertEqual(manifest_fields(folder / "quiz.txt"),
                         [f if f[1] != "image" else (f[0], f[1], {"image01.jpg": "soleil.jpg",
                                                                   "image02.jpg": "arbre.jpg"}[f[2]])
                          for f in manifest_fields(self.directory / "rouvert" / "quiz.txt")])

    def test_a_quiz_cut_short_is_refused_with_a_message(self):
        whole = self.directory / "dessins.exe"
        run = run_builder("build", windows_path(SAMPLE), windows_path(whole))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        cut = self.directory / "coupe.exe"
        cut.write_bytes(whole.read_bytes()[:whole.stat().st_size * 9 // 10])

        self.start_editor()
        self.keys("ctrl+o")
        self.answer_file_dialog("Ouvrir un quiz", windows_path(cut))
        self.answer_file_dialog("Ouvrir un quiz fabriqué", windows_path(self.directory / "rouvert"))
        told = self.dialog("Éditeur de quiz")
        text = self.control_text(told, 0xFFFF)
        self.assertTrue(text.startswith("Le quiz fabriqué n'a pas pu être ouvert pour le modifier"), text)
        self.assertIn("coupe.exe : erreur : ce programme est tronqué ou abîmé : la ressource ", text)
        self.assertIn(" du fichier (", text)
        self.click_button(told, IDOK)
        self.no_dialog()
        # The editor goes on with the quiz it had, and no folder was made.
        self.assertEqual("Nouveau quiz - Éditeur de quiz", self.caption())
        self.assertFalse((self.directory / "rouvert").exists())


class EditingQuestions(EditorTest):
    def test_the_problems_list_leads_to_a_question_without_answer(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png")
        # The codes are not typed yet: each empty one is a warning, at its place in the codes table.
        self.wait_problems("0 erreur, 2 avertissements")
        empty_codes = [["attention", f"Code du score {k}", f"le code du score {k} est vide : ce score ne révélera aucun code"]
                       for k in (1, 2)]
        self.assertEqual(empty_codes, self.rows(IDC_PROBLEMS, range(3)))
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("alt+r", "BackSpace")
        self.wait_problems("1 erreur")
        self.assertEqual([["erreur", "Question 2 : réponse", "la réponse est vide : personne ne pourrait la trouver"]]
                         + empty_codes, self.rows(IDC_PROBLEMS, range(3)))
        # A double-click on the problem, or Enter on it, chooses the question and goes to its answer.
        for keys in ((), ("Return",)):
            with self.subTest(keys=keys):
                self.click_cell(IDC_QUESTIONS, 0)
                self.keys("alt+t")
                self.click_cell(IDC_PROBLEMS, 0, 2, repeat=1 if keys else 2)
                if keys:
                    self.keys(*keys)
                self.assertEqual(1, self.selected(IDC_QUESTIONS))
                self.assertEqual(self.controls[IDC_ANSWER].handle, self.probe.focus())
        self.type("GRENOUILLE")
        self.wait_problems("0 erreur, 2 avertissements")

    def test_questions_are_moved_removed_and_given_another_picture(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg", self.pictures / "grenouille.png", self.pictures / "Éléphant_gris.jpg")
        self.wait_problems("0 erreur, 3 avertissements")  # the three empty codes
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("ctrl+Down", "ctrl+Down")
        self.assertEqual(["GRENOUILLE", "ELEPHANT GRIS", "SOLEIL"], [r[0] for r in self.rows(IDC_QUESTIONS, (3,))])
        self.assertEqual(2, self.selected(IDC_QUESTIONS))
        self.keys("ctrl+Up")
        self.assertEqual(["GRENOUILLE", "SOLEIL", "ELEPHANT GRIS"], [r[0] for r in self.rows(IDC_QUESTIONS, (3,))])
        # Suppr on the list asks first; the codes follow the scores.
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("Delete")
        question = self.dialog("Supprimer une question")
        self.click_button(question, IDYES)
        self.no_dialog()
        self.assertEqual([["1", "SOLEIL"], ["2", "ELEPHANT GRIS"]], self.rows(IDC_QUESTIONS, (1, 3)))
        self.assertEqual(2, len(self.rows(IDC_CODES, (0,))))
        # Another picture for the first question (Alt+E): its answer stays.
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("alt+e")
        self.answer_file_dialog("Remplacer l'image", windows_path(self.pictures / "grenouille.png"))
        self.no_dialog()
        self.assertEqual([["grenouille.png", "SOLEIL"], ["Éléphant_gris.jpg", "ELEPHANT GRIS"]],
                         self.rows(IDC_QUESTIONS, (2, 3)))


class SavingANewQuiz(EditorTest):
    """Enregistrer on a quiz never saved asks for its folder, in the shell's folder dialog."""
    FOLDER_DIALOG = "Enregistrer le quiz : choisissez ou créez son dossier (quiz.txt et les images y seront mis)"

    def new_quiz_with_a_picture(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg")
        self.wait_until(lambda: self.probe.send(self.controls[IDC_QUESTIONS].handle, LVM_GETITEMCOUNT) == 1,
                        "the question")

    def save_into(self, folder):
        """Ctrl+S, then the folder's path typed in the folder dialog's name box and Enter."""
        self.keys("ctrl+s")
        dialog = self.dialog("Enregistrer le quiz :")
        self.assertEqual(self.FOLDER_DIALOG, dialog.text.decode("cp1252"))
        self.assertIn("Dossier du quiz :", [w.text.decode("cp1252") for _, w in self.probe.children(dialog.handle)])
        self.keys("ctrl+a")
        self.type(windows_path(folder))
        self.keys("Return")

    def replace_question(self):
        """The question asked before another quiz is replaced: its words, and its buttons by text."""
        def asked():
            return any(w.text == b"Enregistrer le quiz" for w in self.probe.windows("#32770"))

        self.wait_until(asked, "the question about the other quiz")
        time.sleep(0.4)
        box = next(w for w in self.probe.windows("#32770") if w.text == b"Enregistrer le quiz")
        children = [w for _, w in self.probe.children(box.handle)]
        words = " ".join(self.probe.text(w.handle).decode("cp1252") for w in children)
        return words, {self.probe.text(w.handle).decode("cp1252"): w for w in children if w.class_name == "Button"}

    def test_a_new_quiz_goes_into_the_folder_typed_in_the_folder_dialog(self):
        self.new_quiz_with_a_picture()
        folder = self.directory / "Les animaux"
        self.save_into(folder)
        self.wait_until(lambda: self.caption() == "Les animaux - Éditeur de quiz", "the folder named in the caption")
        self.assertEqual(["Soleil.jpg", "quiz.txt"], sorted(p.name for p in folder.iterdir()))
        self.assertIn(("question", "image", "Soleil.jpg"), manifest_fields(folder / "quiz.txt"))
        self.assertEqual(f"Enregistré : {windows_path(folder)}\\quiz.txt", self.text_of(IDC_STATUS))

    def test_a_folder_holding_another_quiz_is_replaced_only_once_the_author_agrees(self):
        other = quiz_folder(self.directory, "Autre", "titre : Un autre quiz\n\n[question]\nimage : arbre.jpg\n")
        before = (other / "quiz.txt").read_bytes()
        self.new_quiz_with_a_picture()
        self.save_into(other)
        words, buttons = self.replace_question()
        self.assertIn("Le dossier « Autre » contient déjà un autre quiz (son fichier quiz.txt).", words)
        self.assertIn("Le remplacer par celui-ci ?", words)
        no, yes = "&Non, choisir un autre dossier", "&Oui, remplacer l'autre quiz"
        self.assertTrue(buttons[no].style & BS_DEFPUSHBUTTON)
        # Enter takes the default: no; the folder dialog comes back, and giving up there saves nothing.
        self.keys("Return")
        self.assertEqual(self.FOLDER_DIALOG, self.dialog("Enregistrer le quiz :").text.decode("cp1252"))
        self.keys("Escape")
        self.no_dialog()
        self.assertEqual(before, (other / "quiz.txt").read_bytes())
        self.assertEqual(["arbre.jpg", "quiz.txt", "soleil.jpg"], sorted(p.name for p in other.iterdir()))
        self.assertEqual("Nouveau quiz* - Éditeur de quiz", self.caption())

        self.save_into(other)
        _, buttons = self.replace_question()
        b = buttons[yes]
        click((b.left + b.right) // 2, (b.top + b.bottom) // 2)
        self.wait_until(lambda: self.caption() == "Autre - Éditeur de quiz", "the saved quiz")
        fields = manifest_fields(other / "quiz.txt")
        self.assertIn(("question", "image", "Soleil.jpg"), fields)
        self.assertNotIn(("header", "titre", "Un autre quiz"), fields)
        # Saved again into its own folder, nothing is asked.
        self.keys("alt+l")
        self.type("Une explication")
        self.save()
        self.assertEqual([], self.probe.windows("#32770"))
        self.assertIn(("header", "explication", "Une explication"), manifest_fields(other / "quiz.txt"))


class MeaningfulWarnings(EditorTest):
    """A warning says what the player will do and leads to what mends it;
    what the build does anyway is said once, in the summary."""

    def test_photos_the_build_shrinks_are_said_once_and_a_small_picture_is_warned_of(self):
        folder = self.directory / "Vacances"
        folder.mkdir()
        for k in (1, 2):  # larger than 800 x 600, one taken upright
            size = "1600x1200" if k == 1 else "1200x1600"
            subprocess.run(["convert", "-size", size, "plasma:fractal", "-seed", str(k), str(folder / f"photo{k}.jpg")],
                           check=True)
        subprocess.run(["convert", "-size", "320x240", "xc:orange", str(folder / "petite.png")], check=True)
        (folder / "quiz.txt").write_text(
            "titre : Vacances\n" + "".join(f"\n[question]\nimage : {name}\nréponse : CHAT\n"
                                           for name in ("photo1.jpg", "photo2.jpg", "petite.png"))
            + "\n[codes]\ncode : A\ncode : B\ncode : C\n", encoding="utf-8")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("0 erreur, 1 avertissement")
        self.assertEqual("0 erreur, 1 avertissement : le quiz peut être créé ; 2 images plus grandes que 800 × 600 : "
                         "« Créer le quiz » les réduira à cette taille.", self.summary())
        self.assertEqual([["attention", "Question 3 : image", "image « petite.png » fait 320 × 240, plus petite que "
                           "le cadre du lecteur (640 × 480) : il l'agrandira, elle y sera floue"]], self.problems())
        # With an error to correct first, the line says that alone.
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("alt+r", "BackSpace")
        self.wait_problems("1 erreur")
        self.assertEqual("1 erreur, 1 avertissement : à corriger avant de créer le quiz (double-clic : aller au "
                         "champ).", self.summary())

    def test_the_accent_warning_leads_to_the_option_that_lets_the_player_type_it_plain(self):
        folder = quiz_folder(self.directory, "Saisons", "titre : Saisons\n\n[question]\nimage : soleil.jpg\n"
                             "réponse : SOLEIL\n\n[question]\nimage : arbre.jpg\nréponse : ÉTÉ\n\n"
                             "[codes]\ncode : A\ncode : B\n")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("0 erreur, 1 avertissement")
        self.assertEqual([["attention", "Question 2 : réponse", "la réponse contient une lettre accentuée ou spéciale "
                           "(« É ») : le joueur devra la taper exactement ainsi (le lecteur ne met en majuscules que "
                           "a à z) ; avec l'option « accents et majuscules ignorés », il pourra la taper sans accents"]],
                         self.problems())
        # From the other page and another question, a double-click chooses the
        # question and puts the focus on the option, shown.
        self.click_cell(IDC_QUESTIONS, 0)
        self.keys("alt+v")
        option = self.controls[IDC_IGNORE_ACCENTS].handle
        self.assertFalse(self.probe.info(option).visible)
        self.click_cell(IDC_PROBLEMS, 0, 2, repeat=2)
        self.assertEqual(1, self.selected(IDC_QUESTIONS))
        self.assertEqual(option, self.probe.focus())
        self.assertTrue(self.probe.info(option).visible)
        # Ticked with the space bar, the option mends it.
        self.keys("space")
        self.assertEqual(1, self.probe.send(option, BM_GETCHECK))
        self.wait_problems(NO_PROBLEM)


class ClosingTheEditor(EditorTest):
    def test_closing_with_unsaved_changes_asks(self):
        self.start_editor()
        self.keys("alt+t")
        self.type("Brouillon")
        self.keys("alt+F4")
        question = self.dialog("Éditeur de quiz")
        self.assertEqual(["", "Le quiz « Brouillon » a des modifications qui ne sont pas enregistrées.\n\n"
                          "Les enregistrer ?", "&Enregistrer", "&Ne pas enregistrer", "Annuler"],
                         [w.text.decode("cp1252") for _, w in self.probe.children(question.handle)])
        self.click_button(question, IDCANCEL)
        self.no_dialog()
        self.assertEqual("Brouillon* - Éditeur de quiz", self.caption())
        # Enregistrer asks where; giving up there keeps the editor open.
        self.keys("alt+F4")
        self.click_button(self.dialog("Éditeur de quiz"), IDC_SAVE_CHANGES)
        self.dialog("Enregistrer le quiz")
        self.keys("Escape")
        self.no_dialog()
        self.assertEqual("Brouillon* - Éditeur de quiz", self.caption())
        self.keys("alt+F4")
        self.click_button(self.dialog("Éditeur de quiz"), IDC_DISCARD_CHANGES)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertEqual(["images"], sorted(p.name for p in self.directory.iterdir()))

    def test_closing_a_changed_saved_quiz_saves_it(self):
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg")
        folder = self.directory / "Q"
        self.keys("ctrl+s")
        self.answer_file_dialog("Enregistrer le quiz", windows_path(folder))
        self.wait_until(lambda: not self.caption().startswith("Nouveau quiz*"), "the saved quiz")
        self.keys("alt+l")
        self.type("Une explication")
        self.keys("alt+F4")
        self.click_button(self.dialog("Éditeur de quiz"), IDC_SAVE_CHANGES)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertIn(("header", "explication", "Une explication"), manifest_fields(folder / "quiz.txt"))


class HeaderPreview(EditorTest):
    def test_the_empty_web_address_field_says_in_grey_what_the_link_shows(self):
        self.start_editor()
        field = self.controls[IDC_WEB_ADDRESS]

        def darkest():
            """The darkest channel of the field's inside: grey for its cue, black for typed text, 255 for nothing."""
            shot = screenshot()
            return min(min(shot.pixel(x, y))
                       for x in range(field.client_left + 1, field.client_left + field.client_width - 1)
                       for y in range(field.client_top + 1, field.client_top + field.client_height - 1))

        self.assertTrue(90 < darkest() < 200, darkest())  # "vide : le lien affichera www.example", in grey
        for typed, shade in (("www.exemple.fr", range(0, 60)), ("", range(90, 200))):
            with self.subTest(typed=typed):
                self.keys("alt+w", "ctrl+a", "BackSpace")
                if typed:
                    self.type(typed)
                self.keys("alt+t")  # the caret away
                time.sleep(0.3)
                self.assertEqual(typed, self.text_of(IDC_WEB_ADDRESS))
                self.assertIn(darkest(), shade)

    def test_the_header_preview_is_the_players_header_with_every_answer_found(self):
        folder = quiz_folder(self.directory, "entete",
            "titre : Sable & mer\nauteur : Dominique\nexplication : Écrivez le nom de chaque image, sans accent, "
            "puis appuyez sur Entrée pour valider votre réponse.\nadresse web : www.exemple.fr\n\n"
            "[question]\nimage : soleil.jpg\nréponse : SOLEIL\n\n[question]\nimage : arbre.jpg\nréponse : ARBRE\n\n"
            "[codes]\ncode : UN\ncode : CHEF-D'OEUVRE\n")
        (self.directory / "construit").mkdir()
        executable = self.directory / "construit" / "entete.exe"  # start_player copies it into the directory
        run = run_builder("build", windows_path(folder), windows_path(executable))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)

        self.start_editor()
        self.keys("ctrl+o")
        self.answer_file_dialog("Ouvrir un quiz", windows_path(folder / "quiz.txt"))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Ouvert"), "the opened quiz")
        self.keys("F6")
        previews = []

        def shown():
            previews[:] = [Window(line.split()[1:]) for line in self.probe.ask("windows-any", "QuizHeaderPreview")[0]]
            return bool(previews)

        self.wait_until(shown, "the header preview")
        time.sleep(0.5)
        preview = previews[0]
        drawn = screenshot()
        self.keys("alt+F4")
        self.assertEqual(0, self.probe.wait_exit(10000))

        self.player = executable
        self.open_quiz()
        self.type_answer("soleil")
        self.click_control(panel.IDC_NEXT)
        self.type_answer("arbre")
        self.assertEqual((b" 2 / 2", b"CHEF-D'OEUVRE"), self.score())
        shown_by_player = screenshot()
        self.assertEqual((self.header.width, self.header.height), (preview.client_width, preview.client_height))
        differing = [(x, y) for y in range(self.header.height) for x in range(self.header.width)
                     if drawn.pixel(preview.client_left + x, preview.client_top + y) !=
                     shown_by_player.pixel(self.header.left + x, self.header.top + y)]
        self.assertEqual([], differing[:20], f"{len(differing)} pixels differ")


# A manifest written by hand, as Notepad saves it: comments at the top, before
# a field, before a question and inside one.
AUTHORED = ("# Quiz des saisons, écrit à la main.\n"
            "\n"
            "# Le titre que voient les élèves.\n"
            "titre : Les saisons\n"
            "auteur : Camille\n"
            "\n"
            "# La plus facile.\n"
            "[question]\n"
            "image : soleil.jpg\n"
            "# sans accent\n"
            "réponse : SOLEIL\n"
            "\n"
            "[question]\n"
            "image : arbre.jpg\n"
            "réponse : ARBRE\n"
            "\n"
            "# Un code par score.\n"
            "[codes]\n"
            "code : UN\n"
            "code : DEUX\n")

# Lines the editor does not read: unknown keys in the header and in a
# question, an unknown section and a line in it.
UNREAD = ("titre : Essai\n"
          "couleur du fond : bleu\n"
          "[question]\n"
          "image : soleil.jpg\n"
          "réponse : SOLEIL\n"
          "note : à revoir\n"
          "\n"
          "[brouillon]\n"
          "image : arbre.jpg\n"
          "\n"
          "[question]\n"
          "image : arbre.jpg\n"
          "réponse : ARBRE\n"
          "\n"
          "[codes]\n"
          "code : UN\n"
          "code : DEUX\n")


class OpenedManifests(EditorTest):
    def test_comments_stay_where_they_were_and_go_with_their_question(self):
        folder = quiz_folder(self.directory, "saisons", AUTHORED, "\r\n")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems(NO_PROBLEM)
        self.keys("alt+t")
        self.type("Les quatre saisons")
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("ctrl+Up")
        self.assertEqual([["ARBRE"], ["SOLEIL"]], self.rows(IDC_QUESTIONS, (3,)))
        self.save()
        moved = ("# Quiz des saisons, écrit à la main.\n"
                 "\n"
                 "# Le titre que voient les élèves.\n"
                 "titre : Les quatre saisons\n"
                 "auteur : Camille\n"
                 "\n"
                 "[question]\n"
                 "image : arbre.jpg\n"
                 "réponse : ARBRE\n"
                 "\n"
                 "# La plus facile.\n"
                 "[question]\n"
                 "image : soleil.jpg\n"
                 "# sans accent\n"
                 "réponse : SOLEIL\n"
                 "\n"
                 "# Un code par score.\n"
                 "[codes]\n"
                 "code : UN\n"
                 "code : DEUX\n")
        self.assertEqual(moved.replace("\n", "\r\n").encode("utf-8"), (folder / "quiz.txt").read_bytes())
        # The command line reads the saved folder to the quiz the editor builds, byte for byte.
        (self.directory / "construit").mkdir()
        built = self.directory / "construit" / "saisons.exe"
        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(built))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Quiz écrit"), "the built quiz")
        self.close_built_quiz_message()
        command_line = self.directory / "construit" / "ligne-de-commande.exe"
        run = run_builder("build", windows_path(folder), windows_path(command_line))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertEqual(command_line.read_bytes(), built.read_bytes())

        # The question with comments, removed: they go with it, as the question before says.
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("Delete")
        question = self.dialog("Supprimer une question")
        self.assertIn("Les commentaires et les autres lignes qui l'accompagnent dans quiz.txt partent avec elle.",
                      self.control_text(question, 0xFFFF))
        self.click_button(question, IDYES)
        self.no_dialog()
        self.save()
        self.assertEqual(moved.replace("\n# La plus facile.\n[question]\nimage : soleil.jpg\n# sans accent\n"
                                       "réponse : SOLEIL\n", "").replace("\n", "\r\n").encode("utf-8"),
                         (folder / "quiz.txt").read_bytes())

    def test_lines_the_editor_does_not_read_are_named_and_kept(self):
        folder = quiz_folder(self.directory, "essai", UNREAD)
        _, errors = builder_lines(folder, self.directory / "essai.exe", "erreur")
        self.assertEqual(["quiz.txt, ligne 2", "quiz.txt, ligne 6", "quiz.txt, ligne 8"], [w for w, _ in errors])
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("3 erreurs, 1 avertissement")
        # Each line in the builder's words, named as the file has it; the line
        # the builder passes over without a word is named too.
        self.assertEqual([["erreur", where, text] for where, text in errors] +
                         [["attention", "quiz.txt, ligne 9",
                           "le quiz ne lit pas cette ligne, qui suit une ligne refusée plus haut (une section "
                           "inconnue, une question de trop) : l'éditeur la garde telle quelle dans quiz.txt"]],
                         self.problems())
        # A line of a question leads to its question.
        self.click_cell(IDC_QUESTIONS, 1)
        self.click_cell(IDC_PROBLEMS, 1, 2, repeat=2)
        self.assertEqual(0, self.selected(IDC_QUESTIONS))
        self.assertEqual(self.controls[IDC_QUESTIONS].handle, self.probe.focus())
        # Saved after a change, every line the editor does not read is there as it was.
        self.click_cell(IDC_QUESTIONS, 1)
        self.keys("alt+r")
        self.type("ARBRES")
        self.save()
        self.assertEqual(UNREAD.replace("réponse : ARBRE\n", "réponse : ARBRES\n"),
                         (folder / "quiz.txt").read_text(encoding="utf-8"))
        self.wait_problems("3 erreurs, 1 avertissement")

    def test_the_texts_the_player_cuts_are_in_the_problems_as_the_author_types(self):
        folder = quiz_folder(self.directory, "coupes", "titre : Court\n\n[question]\nimage : soleil.jpg\n"
                             "réponse : SOLEIL\n\n[question]\nimage : arbre.jpg\nréponse : ARBRE\n\n"
                             "[codes]\ncode : UN\ncode : CHEF-D'OEUVRE\n")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("0 erreur, 1 avertissement")
        self.keys("alt+t")
        self.type("Un titre bien trop long pour la place que le lecteur lui donne")
        self.wait_problems("0 erreur, 2 avertissements")
        shown = self.problems()
        # The command line's own words for the same folder, once saved.
        self.save()
        run, warnings = builder_lines(folder, self.directory / "coupes.exe", "attention")
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertEqual(2, len(warnings), warnings)
        self.assertEqual([["attention", "Titre", warnings[0][1]], ["attention", "Code du score 2", warnings[1][1]]],
                         shown)
        self.assertTrue(warnings[0][1].startswith("le titre « Un titre bien trop long"), warnings[0][1])
        self.assertTrue(warnings[1][1].startswith("le code pour 2 bonnes réponses « CHEF-D'OEUVRE » ne tient pas"),
                        warnings[1][1])
        # A double-click on one goes to its field.
        self.click_cell(IDC_PROBLEMS, 1, 2, repeat=2)
        self.assertEqual(1, self.selected(IDC_CODES))
        self.assertEqual(self.controls[IDC_CODE].handle, self.probe.focus())
        self.click_cell(IDC_PROBLEMS, 0, 2, repeat=2)
        self.assertEqual(self.controls[IDC_TITLE].handle, self.probe.focus())
        # A code made short enough leaves the list at once.
        self.click_cell(IDC_CODES, 1, 1)
        self.keys("alt+h")
        self.type("CHEF")
        self.wait_problems("0 erreur, 1 avertissement")
        self.assertEqual(["Titre"], [row[1] for row in self.problems()])


class LongCommands(EditorTest):
    """The builder's build runs beside the window, which goes on answering; a
    build of phone photos shows its progress in the status bar, whose button
    stops it, and the quiz file it was to replace stays as it was."""

    def setUp(self):
        # One photo at a time: the build lasts long enough to be watched and stopped midway.
        workers = mock.patch.dict(os.environ, {"QUIZ_BUILDER_WORKERS": "1"})
        workers.start()
        self.addCleanup(workers.stop)
        super().setUp()

    def wide_text(self, handle, timeout_ms=2000):
        """A window's text in UTF-16, so that a character outside code page 1252 comes back as it is."""
        return unhex(self.probe.ask("wide-text", hex(handle), timeout_ms)[1][0]).decode("utf-8")

    def showing(self, control_id):
        """Whether a dialog now shown holds the control."""
        return any(c.id == control_id for w in self.probe.windows("#32770") for _, c in self.probe.children(w.handle))

    def enabled(self, control_id):
        return not next(w for _, w in self.probe.children(self.main.handle) if w.id == control_id).style & WS_DISABLED

    def photo_folder(self, count, seed, quality):
        """A quiz folder "photos" of `count` questions, each a copy of one phone-sized photo."""
        folder = self.directory / "photos"
        folder.mkdir()
        subprocess.run(["convert", "-size", "4032x3024", "plasma:fractal", "-seed", str(seed), "-quality",
                        str(quality), str(folder / "photo01.jpg")], check=True)
        manifest = "titre : Photos\n"
        for k in range(1, count + 1):
            if k > 1:
                shutil.copy(folder / "photo01.jpg", folder / f"photo{k:02}.jpg")
            manifest += f"\n[question]\nimage : photo{k:02}.jpg\nréponse : CHAT\n"
        manifest += "\n[codes]\n" + "".join(f"code : C{k}\n" for k in range(1, count + 1))
        (folder / "quiz.txt").write_text(manifest, encoding="utf-8")
        return folder

    def test_the_window_answers_while_a_quiz_of_large_photos_is_built(self):
        # Phone photos, each shrunk in turn to the authored size: seconds of work for the build.
        count = 24
        folder = self.photo_folder(count, seed=7, quality=92)
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems(f"aucun : le quiz peut être créé ; {count} images plus grandes")  # which the build shrinks
        self.assertTrue(self.enabled(IDM_BUILD) and self.enabled(IDM_TRY))

        built = self.directory / "photos.exe"
        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(built))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Création du quiz"), "the build under way")
        # While it runs: the window answers at once, the fields take keys, and
        # the actions that would start another build wait.
        self.assertEqual("Photos - Éditeur de quiz", self.wide_text(self.main.handle, 1000))
        self.keys("alt+t", "End")
        self.type("!")
        self.assertEqual("Photos!", self.text_of(IDC_TITLE))
        self.assertFalse(self.enabled(IDM_BUILD))
        self.assertFalse(self.enabled(IDM_TRY))
        self.assertTrue(self.text_of(IDC_STATUS).startswith("Création du quiz"), "all of it during the build")

        # Done: the photos shrunk, which is no warning, the quiz as it was when the build began.
        words = self.close_built_quiz_message()
        self.assertIn("Images réduites à 800 × 600 au plus", words)
        self.assertNotIn("avertissements : voir les détails.", words)
        status = self.text_of(IDC_STATUS)
        self.assertTrue(status.startswith("Quiz écrit"), status)
        self.assertIn(f"({count} questions, {count} images, 0 avertissement).", status)
        self.assertTrue(status.endswith(f" Taille : {(built.stat().st_size + 512) // 1024} Ko."), status)
        self.assertTrue(self.enabled(IDM_BUILD) and self.enabled(IDM_TRY))

        # Closed while a build runs: the editor waits for it, keeps its quiz, then asks about the changes.
        again = self.directory / "encore.exe"
        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(again))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Création du quiz"), "the second build")
        self.probe.post(self.main.handle, WM_CLOSE)
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("L'éditeur se fermera"), "the close put off")
        self.close_built_quiz_message(another_follows=True)
        self.wait_until(lambda: self.showing(IDC_DISCARD_CHANGES), "the question about the changes")
        self.click_button(self.dialog("Éditeur de quiz"), IDC_DISCARD_CHANGES)
        self.assertEqual(0, self.probe.wait_exit(10000))
        self.assertTrue(again.exists())
        self.assertEqual([], [p.name for p in self.directory.iterdir() if p.suffix == ".tmp"])
        run = run_builder("check", windows_path(built))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.assertIn("titre « Photos »", run.stdout.decode("cp1252"))

    def test_a_title_outside_the_players_code_page_is_quoted_as_typed_when_the_build_fails(self):
        folder = quiz_folder(self.directory, "omega", "titre : Ωmega\n\n[question]\nimage : soleil.jpg\n"
                             "réponse : SOLEIL\n\n[question]\nimage : arbre.jpg\nréponse : ARBRE\n\n"
                             "[codes]\ncode : UN\ncode : DEUX\n")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("1 erreur")
        self.assertEqual("Ωmega", self.wide_text(self.controls[IDC_TITLE].handle))
        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(self.directory / "omega.exe"))
        box = self.dialog("Éditeur de quiz")
        text = " ".join(self.wide_text(w.handle) for _, w in self.probe.children(box.handle))
        self.assertIn("Le quiz n'est pas créé", text)
        self.assertIn("quiz.txt, ligne 1 : erreur : le caractère « Ω » (U+03A9) n'existe pas", text)
        self.keys("Return")
        self.no_dialog()
        self.assertFalse((self.directory / "omega.exe").exists())
        self.assertTrue(self.enabled(IDM_BUILD))


    def child(self, control_id):
        return next(w for _, w in self.probe.children(self.main.handle) if w.id == control_id)

    def progress_shown(self):
        try:
            bar = self.child(IDC_BUILD_PROGRESS)
        except StopIteration:
            return False
        return bool(bar.style & WS_VISIBLE) and self.probe.send(bar.handle, PBM_GETPOS) >= 1

    def test_a_build_cancelled_from_its_progress_bar_leaves_the_old_quiz_as_it_was(self):
        count = 16
        folder = self.photo_folder(count, seed=5, quality=90)
        built = self.directory / "photos.exe"
        built.write_bytes(b"MZ le quiz d'avant")
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems(f"aucun : le quiz peut être créé ; {count} images plus grandes")

        self.keys("alt+z")
        self.answer_file_dialog("Créer le quiz", windows_path(built))
        self.wait_until(lambda: self.showing(IDYES), "the question about replacing the file")
        self.click_button(next(w for w in self.probe.windows("#32770")
                               if any(c.id == IDYES for _, c in self.probe.children(w.handle))), IDYES)
        self.wait_until(self.progress_shown, "the progress bar", timeout=60)
        status = self.text_of(IDC_STATUS)
        self.assertTrue(status.startswith("Création du quiz"), status)
        self.assertRegex(status, rf"image \d+ sur {count}$")
        button = self.child(IDC_CANCEL_BUILD)
        self.assertTrue(button.style & WS_VISIBLE)
        self.assertFalse(self.enabled(IDM_BUILD))
        click((button.left + button.right) // 2, (button.top + button.bottom) // 2)

        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Création du quiz annulée"), "the cancelled build")
        self.assertEqual([], self.probe.windows("#32770"))  # no message box: the author asked for it
        self.assertEqual(b"MZ le quiz d'avant", built.read_bytes())
        self.assertEqual([], [p.name for p in self.directory.iterdir() if p.suffix == ".tmp"])
        self.assertFalse(self.child(IDC_BUILD_PROGRESS).style & WS_VISIBLE)
        self.assertFalse(self.child(IDC_CANCEL_BUILD).style & WS_VISIBLE)
        self.assertTrue(self.enabled(IDM_BUILD) and self.enabled(IDM_TRY))
        # Back to editing: the keys go to the fields.
        self.keys("alt+t", "End")
        self.type("!")
        self.assertEqual("Photos!", self.text_of(IDC_TITLE))


class WindowSizes(EditorTest):
    """Each size the author gives the window, read from a screenshot, against
    what the same controls draw when asked to draw everything again."""

    SC_MAXIMIZE, SC_RESTORE, WM_SYSCOMMAND = 0xF030, 0xF120, 0x0112

    def test_every_size_shows_what_a_repaint_shows_and_the_smallest_keeps_every_button(self):
        folder = self.directory / "Les animaux"
        shutil.copytree(SAMPLE, folder)
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("")
        for step, resize in (("maximized", lambda: self.probe.post(self.main.handle, self.WM_SYSCOMMAND,
                                                                      self.SC_MAXIMIZE)),
                             ("restored", lambda: self.probe.post(self.main.handle, self.WM_SYSCOMMAND,
                                                                     self.SC_RESTORE)),
                             ("dragged larger", lambda: self.probe.move(self.main.handle, 0, 0, 1024, 740)),
                             ("dragged smaller", lambda: self.probe.move(self.main.handle, 40, 30, 300, 200))):
            with self.subTest(step):
                resize()
                self.assertEqual([], self.stale_controls())
        # The smallest size the frame allows: every control whole inside the panel.
        panel, controls = self.panel_controls()
        self.assertLess(self.probe.info(self.main.handle).width, 1024)
        for w in controls:
            with self.subTest(w.text.decode("cp1252") or w.class_name):
                self.assertLessEqual(w.right, panel.left + panel.client_width)
                self.assertLessEqual(w.bottom, panel.top + panel.client_height)
        remove = next(w for w in controls if w.id == IDM_REMOVE)
        self.assertGreater(remove.width, 0)


class FirstSight(EditorTest):
    def test_a_folder_named_on_the_command_line_is_what_the_window_first_shows(self):
        folder = self.directory / "Les animaux"
        shutil.copytree(SAMPLE, folder)
        first = self.probe.first_sight(EDITOR, self.directory, f'"{windows_path(folder)}"')
        title = re.search(r"^titre\s*:\s*(.*)$", (folder / "quiz.txt").read_text(encoding="utf-8"), re.M).group(1)
        self.assertEqual(f"{title.strip()} - Éditeur de quiz", first.decode("cp1252"))
        # Its controls drawn as a full repaint draws them, once it answers, each text from its start.
        self.main = self.probe.wait_window("QuizEditor")
        self.assertEqual([], self.stale_controls())
        self.controls = {w.id: w for _, w in self.probe.children(self.main.handle)}
        EM_CHARFROMPOS = 0x00D7
        for field in (IDC_TITLE, IDC_AUTHOR, IDC_EXPLANATION):
            self.assertEqual(0, self.probe.send(self.controls[field].handle, EM_CHARFROMPOS, 0, 0x00040004) & 0xFFFF)


class AltLetters(EditorTest):
    """Every label and button of the panel has a letter of its own among the
    controls shown together, and Alt with that letter, typed, reaches it."""

    # Page by page: the letter, the control the focus goes to, and the
    # dialog the control opens (its title's start), None for none.
    FIRST_PAGE = [("t", IDC_TITLE, None), ("u", IDC_AUTHOR, None), ("l", IDC_EXPLANATION, None),
                  ("p", IDC_ANSWERS, None), ("o", IDC_COLOUR, None), ("c", IDC_COLOUR, ""),
                  ("w", IDC_WEB_ADDRESS, None), ("j", IDC_IGNORE_ACCENTS, None), ("j", IDC_IGNORE_ACCENTS, None),
                  ("x", IDC_ACCEPT_SECOND, None), ("x", IDC_ACCEPT_SECOND, None), ("r", IDC_ANSWER, None),
                  ("d", IDC_ALT_ANSWER, None)]
    BOTH_PAGES = [("s", IDC_CODES, None), ("h", IDC_CODE, None), ("g", IDC_QUESTIONS, None),
                  ("a", IDM_ADD_PICTURES, "Ajouter"), ("e", IDM_REPLACE_PICTURE, "Remplacer"),
                  ("n", IDM_MOVE_DOWN, None), ("m", IDM_MOVE_UP, None), ("i", IDM_REMOVE, "Supprimer"),
                  ("b", IDC_PROBLEMS, None), ("z", IDM_BUILD, "Créer le quiz")]
    ADVANCED_PAGE = [("1", IDC_EXTRA1, None), ("2", IDC_EXTRA2, None), ("r", IDC_VARIANT, None),
                     ("d", IDC_HINT_MODE, None), ("x", IDC_THIRD_TEXT, None), ("c", IDC_HINT, None),
                     ("u", IDC_SECOND_HINT, None)]

    def letters_shown(self):
        """The letter of each visible label and button of the panel, by control id."""
        letters = {}
        for _, w in self.probe.children(self.main.handle):
            label = w.class_name == "Static" and IDC_LABEL_OFFSET + 2000 < w.id < IDC_LABEL_OFFSET + 2100
            if w.visible and (label or w.class_name == "Button"):
                text = w.text.decode("cp1252").replace("&&", "")
                letters[w.id] = text[text.index("&") + 1].lower() if "&" in text else None
        return letters

    def press(self, letter, control_id, dialog):
        with self.subTest(letter=letter, control=control_id):
            self.keys(f"alt+{letter}")
            if dialog is not None:
                self.dialog(dialog)
                self.keys("Escape")
                self.no_dialog()
            self.assertEqual(self.controls[control_id].handle, self.probe.focus())
            if control_id in (IDC_ANSWERS, IDC_HINT_MODE):
                self.keys("Down")  # two answers, two hints: their fields enabled

    def check_page(self, presses):
        letters = self.letters_shown()
        self.assertEqual([], [i for i, letter in letters.items() if letter is None], "without a letter")
        self.assertEqual(len(letters), len(set(letters.values())), letters)
        for letter, control_id, dialog in presses:
            self.press(letter, control_id, dialog)

    def test_each_letter_reaches_its_control_on_both_pages(self):
        folder = self.directory / "Les animaux"
        shutil.copytree(SAMPLE, folder)
        self.start_editor()
        self.open_folder(folder)
        self.wait_problems("")
        self.click_cell(IDC_QUESTIONS, 2)
        self.click_cell(IDC_CODES, 1, 1)
        self.check_page(self.FIRST_PAGE + self.BOTH_PAGES)
        self.assertEqual(2, self.selected(IDC_QUESTIONS))  # moved down, then up again
        self.press("v", IDC_ADVANCED, None)
        self.assertFalse(self.probe.info(self.controls[IDC_TITLE].handle).visible)
        self.check_page(self.ADVANCED_PAGE + self.BOTH_PAGES)
        self.press("v", IDC_ADVANCED, None)
        self.assertTrue(self.probe.info(self.controls[IDC_TITLE].handle).visible)


class PanelColour(EditorTest):
    def test_the_colour_chosen_in_windows_dialog_is_the_built_quizs_panel(self):
        colour = (10, 120, 30)
        self.start_editor()
        self.drop(self.pictures / "Soleil.jpg")
        self.wait_problems("0 erreur, 1 avertissement")  # the empty code
        button = self.controls[IDC_COLOUR]
        click((button.left + button.right) // 2, (button.top + button.bottom) // 2)
        chooser = []

        def shown():
            chooser[:] = [w for w in self.probe.windows("#32770")
                          if any(c.id == COLOR_RED for _, c in self.probe.children(w.handle))]
            return bool(chooser)

        self.wait_until(shown, "Windows' colour dialog")
        time.sleep(0.4)
        fields = {c.id: c for _, c in self.probe.children(chooser[0].handle)}
        self.assertEqual(["90", "95", "150"], [fields[i].text.decode() for i in (COLOR_RED, COLOR_GREEN, COLOR_BLUE)])
        for field, value in zip((COLOR_RED, COLOR_GREEN, COLOR_BLUE), colour):
            c = fields[field]
            click((c.left + c.right) // 2, (c.top + c.bottom) // 2)
            self.keys("End", "shift+Home", "BackSpace")
            self.type(str(value))
        ok = fields[IDOK]
        click((ok.left + ok.right) // 2, (ok.top + ok.bottom) // 2)
        self.no_dialog()
        self.assertEqual("10, 120, 30", self.text_of(IDC_COLOUR_SWATCH))
        folder = self.directory / "couleur"
        self.keys("ctrl+s")
        self.answer_file_dialog("Enregistrer le quiz", windows_path(folder))
        self.wait_until(lambda: self.text_of(IDC_STATUS).startswith("Enregistré"), "the saved quiz")
        self.assertIn(("header", "couleur du panneau", "10, 120, 30"), manifest_fields(folder / "quiz.txt"))
        self.keys("alt+F4")
        self.assertEqual(0, self.probe.wait_exit(10000))

        (self.directory / "construit").mkdir()
        built = self.directory / "construit" / "couleur.exe"  # open_quiz copies it into the directory
        run = run_builder("build", windows_path(folder), windows_path(built))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        self.player = built
        self.open_quiz()
        self.assertEqual(colour, screenshot().pixel(self.panel.client_left + 600, self.panel.client_top + 525))


class Program(unittest.TestCase):
    def test_the_editor_imports_only_system_dlls(self):
        dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(EDITOR)], check=True, capture_output=True,
                              text=True).stdout
        imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertEqual(set(), imports - EXPECTED_IMPORTS)


if __name__ == "__main__":
    unittest.main()
