"""The quiz as one web page, as its player meets it: quiz-builder.exe under
Wine writes the page from a quiz folder and from a quiz executable, and the
page is played in the system's headless Chromium with real mouse clicks and
key events (tests/web/drive_page.js): the sample to BRAVO on every question
at desktop and phone sizes, the shared table of rating cases, answers kept
across a reload, an answers file byte for byte the executable's and one of
the executable's resumed, hostile texts shown as text, no request at all, and
damaged answers files refused."""
import base64
import json
import os
import shutil
import subprocess
import unittest
from pathlib import Path

import test_question_panel as panel
from harness import windows_path
from test_builder import run_builder

SAMPLE = Path(os.environ.get("QUIZ_SAMPLE", ""))
RATING_CASES = Path(os.environ.get("QUIZ_RATING_CASES", ""))
DRIVER = Path(__file__).resolve().parents[1] / "web" / "drive_page.js"
SAMPLE_ANSWERS = ["soleil", "maison", "arbre", "bateau", "etoile", "coeur", "arc-en-ciel", "bonhomme de neige"]
SAMPLE_CODES = ["CRAYON", "GOMME", "PINCEAU", "PALETTE", "CHEVALET", "TOILE", "GALERIE", "CHEF-D'OEUVRE"]
REFUSED = "Ce fichier n'est pas un fichier de réponses de ce quiz"
DESKTOP = {"width": 1024, "height": 768}
PHONE = {"width": 390, "height": 844, "mobile": True}


def drive(*steps):
    """Runs the steps in one fresh browser; returns what the driver saw."""
    run = subprocess.run(["node", str(DRIVER)], input=json.dumps({"steps": list(steps)}).encode(),
                         capture_output=True, timeout=240)
    if run.returncode != 0:
        raise AssertionError("the page driver failed: " + run.stderr.decode(errors="replace"))
    return json.loads(run.stdout)


def open_page(page, size=DESKTOP):
    return {"do": "open", "page": str(page), **size}


def answer(text):
    return {"do": "answer", "text": text}


STATE = {"do": "state"}
NEXT = {"do": "click", "selector": "#next-button"}


def build_page(source, target):
    run = run_builder("page", windows_path(source), windows_path(target))
    if run.returncode != 0 or not target.exists():
        raise AssertionError((run.stdout + run.stderr).decode("cp1252", errors="replace"))
    return target


def write_quiz_folder(folder, header, questions):
    """A quiz folder of pictureless questions: header lines, then one
    [question] section of key lines per question, and a code for each."""
    folder.mkdir(parents=True)
    lines = list(header)
    for keys in questions:
        lines += ["", "[question]", *keys]
    lines += ["", "[codes]"] + [f"code : C{k + 1}" for k in range(len(questions))]
    (folder / "quiz.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    return folder


def rating_cases():
    cases = []
    for line in RATING_CASES.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        options, expected, second, typed, word = (field.strip() for field in line.split("|"))
        cases.append((options, expected, second, typed, word))
    return cases


class WebPageTest(panel.PanelTest):
    """Each test gets a fresh directory (PlayerTest) for its pages and files."""

    def assert_no_request_and_no_error(self, seen):
        page_loads = [url for url in seen["requests"] if url.startswith("file:")]
        others = [url for url in seen["requests"] if not url.startswith(("file:", "data:", "blob:"))]
        self.assertEqual([], others, "the page asked the network")
        self.assertEqual(1, len(set(page_loads)), seen["requests"])
        self.assertEqual([], [m for m in seen["console"] if m.startswith(("error", "pageerror"))])
        self.assertEqual([], seen["dialogs"])


class SamplePage(WebPageTest):
    def test_the_sample_is_played_to_bravo_on_every_question_at_desktop_and_phone_sizes(self):
        page = build_page(SAMPLE, self.directory / "dessins.html")
        for size in (DESKTOP, PHONE):
            steps = [open_page(page, size), STATE]
            for k, word in enumerate(SAMPLE_ANSWERS):
                if word == "coeur":  # the ligature is typed as one key and rated as the player rates it
                    steps += [answer("cœur"), STATE]
                steps += [answer(word), STATE, NEXT]
            steps += [STATE]
            seen = drive(*steps)
            with self.subTest(size=size["width"]):
                first = seen["results"][1]
                self.assertEqual(("Les dessins", "Les dessins", "Atelier du quiz"),
                                 (first["title"], first["documentTitle"], first["author"]))
                self.assertEqual("Écrivez le nom de chaque dessin, sans accent, puis Entrée.", first["explanation"])
                self.assertEqual((" 0 / 8", "      ", "?"), (first["score"], first["code"], first["verdict"]))
                self.assertEqual([f"Image n°{k}" for k in range(1, 9)], first["entries"])
                self.assertEqual("Réalisé avec la version 2.2", first["version"])
                self.assertEqual("rgb(246, 199, 96)", first["panelColour"])
                self.assertTrue(first["picture"].startswith("data:image/jpeg;base64,"))
                rated = [r for r in seen["results"] if r is not None][1:-1]
                presque = next(r for r in rated if r["answer"] == "cœur")
                self.assertEqual(("Presque", "rgb(255, 203, 38)"), (presque["verdict"], presque["verdictColour"]))
                bravos = [r for r in rated if r["answer"] != "cœur"]
                for k, state in enumerate(bravos):
                    self.assertEqual(("BRAVO", f" {k + 1} / 8", SAMPLE_CODES[k], k, "rgb(0, 255, 0)"),
                                     (state["verdict"], state["score"], state["code"], state["selected"],
                                      state["verdictColour"]))
                last = seen["results"][-1]
                self.assertEqual((0, "soleil", "BRAVO"), (last["selected"], last["answer"], last["verdict"]))
                if size is PHONE:
                    # Stacked for one hand: the picture first, the answer box
                    # in the upper half, above the on-screen keyboard, and
                    # nothing wider than the screen.
                    self.assertLess(first["pictureTop"], first["answerTop"])
                    self.assertLess(first["answerBottom"], PHONE["height"] / 2)
                    self.assertLessEqual(first["scrollWidth"], PHONE["width"])
                self.assert_no_request_and_no_error(seen)

    def test_the_keyboard_alone_plays_and_focus_is_visible(self):
        page = build_page(SAMPLE, self.directory / "dessins.html")
        seen = drive(open_page(page), {"do": "click", "selector": "#answer-box"}, {"do": "type", "text": "soleil"},
                     {"do": "key", "name": "Enter"}, STATE, {"do": "tab"}, {"do": "key", "name": "Enter"},
                     {"do": "tab", "back": True}, STATE, {"do": "type", "text": "Maison"},
                     {"do": "key", "name": "Enter"}, STATE)
        after_enter, on_next, second = seen["results"][4], seen["results"][8], seen["results"][11]
        self.assertEqual(("BRAVO", " 1 / 8"), (after_enter["verdict"], after_enter["score"]))
        self.assertEqual((1, "answer-box"), (on_next["selected"], on_next["focused"]),
                         "Tab then Enter on --> shows the next picture, Shift+Tab goes back to the answer")
        self.assertEqual(("BRAVO", " 2 / 8", "GOMME"), (second["verdict"], second["score"], second["code"]))

    def test_a_page_from_the_executable_is_the_page_from_the_folder(self):
        (self.directory / "construit").mkdir()
        executable = self.directory / "construit" / "dessins.exe"
        run = run_builder("build", windows_path(SAMPLE), windows_path(executable))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        from_folder = build_page(SAMPLE, self.directory / "dossier.html")
        from_executable = build_page(executable, self.directory / "dossier-exe.html")
        data = [self.quiz_data(p) for p in (from_folder, from_executable)]
        self.assertEqual(data[0], data[1])
        seen = drive(open_page(from_executable), {"do": "select", "index": 7}, answer("bonhomme de neig"), STATE)
        self.assertEqual("Quasiment", seen["results"][3]["verdict"])
        check = run_builder("check", windows_path(executable))
        self.assertIn("Page web (quiz-builder page) : ".encode("cp1252"), check.stdout)
        # No answer and no code stands in clear in the page.
        text = from_executable.read_bytes()
        for word in ["BONHOMME DE NEIGE", "ARC-EN-CIEL", "CHEF-D'OEUVRE", "CHEVALET", "Les dessins"]:
            self.assertNotIn(word.encode(), text)

    def quiz_data(self, page):
        text = page.read_text(encoding="utf-8")
        start = text.index('<script type="application/json" id="quiz-data">') + len(
            '<script type="application/json" id="quiz-data">')
        data = json.loads(text[start:text.index("</script>", start)])
        del data["answersName"]
        return data


class RatingTable(WebPageTest):
    def test_the_page_gives_the_verdicts_of_the_shared_table(self):
        """The cases the native cascade and the player's rating are held to:
        one quiz per set of options, one question per case."""
        by_options = {}
        for case in rating_cases():
            by_options.setdefault(case[0], []).append(case)
        for options, cases in by_options.items():
            header = ["titre : Notation", "réponses par question : 2"]
            if "accents" in options:
                header.append("accents et majuscules ignorés : oui")
            if "deuxième" in options:
                header.append("deuxième réponse acceptée : oui")
            questions = [[f"réponse : {c[1]}"] + ([f"deuxième réponse : {c[2]}"] if c[2] else [])
                         for c in cases]
            name = "notation-" + options.replace("+", "-").replace("è", "e")
            folder = write_quiz_folder(self.directory / name, header, questions)
            page = build_page(folder, self.directory / f"{name}.html")
            steps = [open_page(page)]
            for k, case in enumerate(cases):
                steps += [{"do": "select", "index": k}, answer(case[3]), STATE]
            seen = drive(*steps)
            states = [r for r in seen["results"] if r is not None]
            for case, state in zip(cases, states):
                with self.subTest(case=case):
                    self.assertEqual(case[4], state["verdict"])
            self.assertEqual(len(cases), len(states))


class AnswersAcrossPlayers(WebPageTest):
    """The same typing in the executable and in the page. The display gets a
    French keyboard (fr latin9: é and œ each on a key) while the player is
    typed into: a letter xdotool must first put on a spare key can arrive
    before Wine has seen the new keymap, and be lost."""

    TYPED = ["soleil", "maisonn", "", "été", "etoile", "cœur"]

    def setUp(self):
        super().setUp()
        subprocess.run(["setxkbmap", "fr", "latin9"], check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], check=True)

    def play_executable(self, executable):
        self.player = executable
        self.open_quiz()
        for typed in self.TYPED:
            self.type_answer(typed)
            self.click_control(panel.IDC_NEXT)
        score = self.score()
        self.probe.post(self.main.handle, panel.WM_CLOSE)
        self.assertEqual(0, self.probe.wait_exit(10000))
        return (self.directory / "dessins.txt").read_bytes(), score

    def test_the_answers_file_is_the_executables_and_resumes_in_the_page(self):
        (self.directory / "construit").mkdir()
        executable = self.directory / "construit" / "dessins.exe"
        run = run_builder("build", windows_path(SAMPLE), windows_path(executable))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        page = build_page(executable, self.directory / "dessins.html")
        written, score = self.play_executable(executable)
        self.assertEqual(b" 2 / 8", score[0])

        steps = [open_page(page)]
        for typed in self.TYPED:
            steps += [answer(typed), NEXT]
        steps += [STATE, {"do": "save"}, {"do": "reload"}, STATE, {"do": "select", "index": 5}, STATE]
        seen = drive(*steps)
        played, saved, reloaded = seen["results"][-6], seen["results"][-5], seen["results"][-1]
        self.assertEqual(" 2 / 8", played["score"])
        self.assertEqual("dessins.txt", saved["name"])
        self.assertEqual(written, base64.b64decode(saved["bytes"]), "the page's file is the executable's")
        self.assertEqual((" 2 / 8", "GOMME", 5, "cœur", "Presque"),
                         (reloaded["score"], reloaded["code"], reloaded["selected"], reloaded["answer"],
                          reloaded["verdict"]), "a reload keeps the answers")

        # The executable's own file, chosen in a fresh browser.
        resumed = drive(open_page(page), {"do": "resume", "file": str(self.directory / "dessins.txt")},
                        {"do": "select", "index": 3}, STATE)
        self.assertEqual((" 2 / 8", "GOMME"), (resumed["results"][1]["score"], resumed["results"][1]["code"]))
        self.assertEqual(("été", "FAUX"), (resumed["results"][3]["answer"], resumed["results"][3]["verdict"]))


class Safety(WebPageTest):
    def test_hostile_texts_show_as_text_and_damaged_files_are_refused(self):
        hostile = "<img src=x onerror=alert(1)>"
        folder = write_quiz_folder(self.directory / "hostile", [
            f"titre : {hostile}", "auteur : </script><script>alert(2)</script>",
            "explication : &lt;b&gt; \"guillemets\"", "adresse web : https://exemple.fr/a?b=c"],
            [["réponse : CHAT"], ["réponse : CHIEN"]])
        page = build_page(folder, self.directory / "hostile.html")
        good = self.directory / "bon.txt"
        good.write_bytes(b"chat\r\nchien\r\n")
        damaged = {
            "zero byte": b"chat\r\nch\x00ien\r\n",
            "line too long": b"chat\r\n" + b"x" * 260 + b"\r\n",
            "line feeds only": b"chat\nchien\n",
            "more answers than questions": b"chat\r\nchien\r\nloup\r\n",
            "binary": bytes(range(256)) * 4,
        }
        steps = [open_page(page), STATE, {"do": "resume", "file": str(good)}]
        for name, content in damaged.items():
            path = self.directory / (name.replace(" ", "-") + ".txt")
            path.write_bytes(content)
            steps += [{"do": "resume", "file": str(path)}]
        steps += [{"do": "reload"}, STATE]
        seen = drive(*steps)
        first = seen["results"][1]
        self.assertEqual((hostile, hostile), (first["title"], first["documentTitle"]))
        self.assertEqual("</script><script>alert(2)</script>", first["author"])
        self.assertEqual("&lt;b&gt; \"guillemets\"", first["explanation"])
        self.assertEqual(1, first["images"], "no element was made of a text")
        self.assertEqual(("https://exemple.fr/a?b=c", "https://exemple.fr/a?b=c", "_blank", "noopener noreferrer"),
                         (first["linkText"], first["linkHref"], first["linkTarget"], first["linkRel"]))
        self.assertEqual(" 2 / 2", seen["results"][2]["score"])
        for name, state in zip(damaged, seen["results"][3:3 + len(damaged)]):
            with self.subTest(file=name):
                self.assertTrue(state["message"].startswith(REFUSED), state["message"])
                self.assertEqual((" 2 / 2", "chat"), (state["score"], state["answer"]), "nothing half read")
        self.assertEqual(" 2 / 2", seen["results"][-1]["score"])
        self.assert_no_request_and_no_error(seen)


if __name__ == "__main__":
    unittest.main()
