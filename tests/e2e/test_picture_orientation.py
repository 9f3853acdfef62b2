"""Phone photos tagged with how to show them, and a drawing with transparent
parts: the real quiz-builder.exe stores them as they are meant to be seen,
the real player shows them so, the real editor's thumbnails and preview show
the same, and its "Tourner" commands, pressed with real keys, turn a picture
for good (saved, opened again, built)."""
import struct
import subprocess
import time
import unittest

from harness import click, screenshot, windows_path
from test_builder import run_builder
from test_editor import COLOR_BLUE, COLOR_GREEN, COLOR_RED, IDC_COLOUR, IDC_QUESTIONS, IDOK, EditorTest, manifest_fields
from test_question_panel import IDC_NEXT, IDC_PICTURE

WIDTH, HEIGHT = 800, 600
PANEL = (200, 40, 160)  # the quiz's panel colour, which fills the drawing's transparency
IDC_PREVIEW = 2036
THUMBNAIL = (64, 48)

# How the photo is stored for each tag so that the tag shows it upright: the
# inverse of the tag's turn, in ImageMagick's words.
STORED_AS = {1: [], 2: ["-flop"], 3: ["-rotate", "180"], 4: ["-flip"], 5: ["-transpose"],
             6: ["-rotate", "-90"], 7: ["-transverse"], 8: ["-rotate", "90"]}
# Where an upright picture's red corner, green corner and grey lower middle
# show (fractions of the shown picture's width and height), as it is, turned
# a quarter clockwise and a quarter counter-clockwise.
UPRIGHT = ((0.125, 0.125), (0.875, 0.125), (0.5, 0.75))
CLOCKWISE = ((0.875, 0.125), (0.875, 0.875), (0.25, 0.5))
COUNTER = ((0.125, 0.875), (0.125, 0.125), (0.75, 0.5))
SEEN = ("red", "green", "grey")
LANDSCAPE, PORTRAIT = (WIDTH, HEIGHT), (HEIGHT, WIDTH)
# The drawing: transparent around a blue square.
DRAWING = ((0.1, 0.1), (0.9, 0.9), (0.5, 0.5))
DRAWING_SEEN = ("panel", "panel", "blue")
LVM_GETTOPINDEX = 0x1027


def exif_orientation_segment(orientation):
    """An Exif segment as phones write it: little-endian, the orientation among other tags."""
    entries = [(0x010F, 2, 4, b"ABC\0"), (0x0112, 3, 1, struct.pack("<HH", orientation, 0))]
    tiff = b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", len(entries))
    tiff += b"".join(struct.pack("<HHI", tag, kind, count) + value for tag, kind, count, value in entries)
    tiff += struct.pack("<I", 0)
    body = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body


def make_pictures(folder):
    """o1.jpg to o8.jpg, each tagged 1 to 8 and stored so that the tag shows
    the same upright picture; carre.gif, the same picture as a GIF; and
    pomme.png, a blue square on nothing."""
    upright = folder / "upright.png"
    subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:rgb(128,128,128)",
                    "-fill", "rgb(230,0,0)", "-draw", "rectangle 0,0 199,149",
                    "-fill", "rgb(0,200,0)", "-draw", "rectangle 600,0 799,149", str(upright)], check=True)
    for orientation, turn in STORED_AS.items():
        stored = folder / f"o{orientation}.jpg"
        subprocess.run(["convert", str(upright), *turn, "-quality", "95", str(stored)], check=True)
        jpeg = stored.read_bytes()
        stored.write_bytes(jpeg[:2] + exif_orientation_segment(orientation) + jpeg[2:])
    subprocess.run(["convert", str(upright), str(folder / "carre.gif")], check=True)
    upright.unlink()
    subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:none", "-fill", "rgb(0,0,230)",
                    "-draw", "rectangle 300,200 499,399", f"PNG32:{folder / 'pomme.png'}"], check=True)


def manifest(pictures):
    lines = ["titre : Photos", "couleur du panneau : " + ", ".join(map(str, PANEL)), ""]
    for picture in pictures:
        lines += ["[question]", f"image : {picture}", "réponse : A", ""]
    lines += ["[codes]"] + ["code : C"] * len(pictures)
    return "\n".join(lines) + "\n"


def kind(colour, panel):
    r, g, b = colour
    near = lambda want: max(abs(c - w) for c, w in zip(colour, want)) < 40
    if near(panel):
        return "panel"
    if r > 170 and g < 70 and b < 70:
        return "red"
    if g > 150 and r < 70 and b < 70:
        return "green"
    if b > 170 and r < 70 and g < 70:
        return "blue"
    if all(90 < c < 170 for c in colour) and max(colour) - min(colour) < 30:
        return "grey"
    return str(colour)


def parts(shot, box, picture, points, panel=PANEL):
    """The kinds of colour at points of a picture (fractions of its width and
    height) fitted and centred in the box (left, top, width, height); "panel"
    is the panel colour given."""
    left, top, width, height = box
    scale = min(width / picture[0], height / picture[1])
    shown_width, shown_height = picture[0] * scale, picture[1] * scale
    x0, y0 = left + (width - shown_width) / 2, top + (height - shown_height) / 2
    return tuple(kind(shot.pixel(int(x0 + shown_width * fx), int(y0 + shown_height * fy)), panel)
                 for fx, fy in points)


def client_box(window):
    return window.client_left, window.client_top, window.client_width, window.client_height


class TaggedPictures(EditorTest):
    def make_folder(self, extra=()):
        folder = self.directory / "photos"
        folder.mkdir()
        make_pictures(folder)
        self.names = [f"o{k}.jpg" for k in STORED_AS] + ["pomme.png", *extra]
        (folder / "quiz.txt").write_text(manifest(self.names), encoding="utf-8")
        return folder

    def build(self, folder, name, *options):
        (self.directory / "construit").mkdir(exist_ok=True)
        built = self.directory / "construit" / name  # open_quiz copies it into the directory
        run = run_builder("build", *options, windows_path(folder), windows_path(built))
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        return built, (run.stdout + run.stderr).decode("cp1252")

    def shown_in_player(self, built, pictures):
        """Each question's picture as the player shows it, its points' kinds of
        colour for each (picture size, points) given, a question after the other."""
        self.player = built
        self.open_quiz()
        found = []
        for k, (picture, points) in enumerate(pictures):
            found.append(parts(screenshot(), client_box(self.controls[IDC_PICTURE]), picture, points))
            if k + 1 < len(pictures):
                self.click_control(IDC_NEXT)
        self.probe.post(self.main.handle, 0x0010)  # WM_CLOSE
        self.assertEqual(0, self.probe.wait_exit(10000))
        return found

    def choose(self, row):
        """Chooses the row with real keys in the questions list."""
        top = self.probe.send(self.controls[IDC_QUESTIONS].handle, LVM_GETTOPINDEX)
        self.click_cell(IDC_QUESTIONS, top)
        self.keys("Home", *["Down"] * row)

    def editor_shows(self, row, picture, points, expected, panel=PANEL):
        """The row's thumbnail, or the chosen question's preview (row None),
        made in the background: its points' kinds of colour once they are
        those expected or a few seconds have passed. A chosen row's thumbnail
        is drawn blended with the selection's colour: the thumbnail of a row
        is looked at with another row chosen."""
        if row is None:
            preview = next(w for _, w in self.probe.children(self.main.handle) if w.id == IDC_PREVIEW)
            box = client_box(preview)
        else:
            self.assertNotEqual(row, self.selected(IDC_QUESTIONS))
            _, (_, top, number_right, bottom) = self.cell_box(IDC_QUESTIONS, row, 1)
            box = (number_right + 2, (top + bottom) // 2 - THUMBNAIL[1] // 2, *THUMBNAIL)
        seen = []

        def shown():
            seen[:] = parts(screenshot(), box, picture, points, panel)
            return tuple(seen) == expected

        try:
            self.wait_until(shown, f"the picture of row {row}", timeout=6)
        except AssertionError:
            pass  # what it shows is told by the caller's comparison
        return tuple(seen)

    def test_tagged_photos_and_transparency_show_as_meant_in_the_quiz_and_the_editor(self):
        folder = self.make_folder()
        built, out = self.build(folder, "photos.exe")
        shown = self.shown_in_player(built, [(LANDSCAPE, UPRIGHT)] * 8 + [(LANDSCAPE, DRAWING)])
        self.assertEqual([SEEN] * 8 + [DRAWING_SEEN], shown)
        # The build says what it did to each; a photo that shows 800 x 600 once turned is of the authored size.
        self.assertIn("question 6 (o6.jpg) : 600 × 800, ", out)
        self.assertIn("question 2 (o2.jpg) : 800 × 600, ", out)
        self.assertIn("mise droite comme son orientation le demande, en JPEG", out)
        self.assertNotIn("ramenée", out)
        self.assertNotIn("des images ne font pas", out)
        self.assertIn("question 9 (pomme.png) : 800 × 600, ", out)
        self.assertIn("transparence remplie de la couleur du panneau, en JPEG", out)
        self.assertNotIn("question 1 (o1.jpg)", out)  # upright and of the authored size: stored as it is

        # --originaux keeps the files as they are, and says what the player will do with them.
        _, kept = self.build(folder, "originaux.exe", "--originaux")
        for k in range(2, 9):
            self.assertIn(f"image « o{k}.jpg » : son orientation demande de la tourner", kept)
        self.assertNotIn("image « o1.jpg »", kept)
        self.assertIn("image « pomme.png » : gardée telle quelle (--originaux), ses parties transparentes "
                      "s'afficheront en noir", kept)

        # The editor's thumbnails and preview show what the quiz shows.
        self.start_editor()
        self.open_folder(folder)
        for row in range(9):
            self.choose(row)
            picture = (DRAWING, DRAWING_SEEN) if row == 8 else (UPRIGHT, SEEN)
            self.assertEqual(picture[1], self.editor_shows(None, LANDSCAPE, *picture), self.names[row])
            if row > 0:  # the row before, just left
                self.assertEqual(SEEN, self.editor_shows(row - 1, LANDSCAPE, UPRIGHT, SEEN), self.names[row - 1])
        self.keys("Up")
        self.assertEqual(DRAWING_SEEN, self.editor_shows(8, LANDSCAPE, DRAWING, DRAWING_SEEN))

        # Another panel colour, chosen in Windows' dialog: the drawing's thumbnail and preview follow it.
        other = (10, 120, 30)
        self.choose(8)
        self.choose_colour(other)
        self.assertEqual(DRAWING_SEEN, self.editor_shows(None, LANDSCAPE, DRAWING, DRAWING_SEEN, other))
        self.click_cell(IDC_QUESTIONS, 7)
        self.assertEqual(DRAWING_SEEN, self.editor_shows(8, LANDSCAPE, DRAWING, DRAWING_SEEN, other))

    def choose_colour(self, colour):
        button = self.controls[IDC_COLOUR]
        click((button.left + button.right) // 2, (button.top + button.bottom) // 2)
        self.wait_until(lambda: any(c.id == COLOR_RED for w in self.probe.windows("#32770")
                                    for _, c in self.probe.children(w.handle)), "Windows' colour dialog")
        time.sleep(0.4)
        chooser = self.probe.windows("#32770")[0]
        fields = {c.id: c for _, c in self.probe.children(chooser.handle)}
        for field, value in zip((COLOR_RED, COLOR_GREEN, COLOR_BLUE), colour):
            click((fields[field].left + fields[field].right) // 2, (fields[field].top + fields[field].bottom) // 2)
            self.keys("End", "shift+Home", "BackSpace")
            self.type(str(value))
        self.click_button(chooser, IDOK)
        self.no_dialog()

    def shows_turned(self, picture, points):
        """The first question's preview (it is chosen), then its thumbnail with
        the second question chosen; the first chosen again."""
        preview = self.editor_shows(None, picture, points, SEEN)
        self.keys("Down")
        thumbnail = self.editor_shows(0, picture, points, SEEN)
        self.keys("Up")
        return preview, thumbnail

    def test_turning_a_picture_is_saved_opened_again_and_built(self):
        folder = self.make_folder(["carre.gif"])
        original = (folder / "o1.jpg").read_bytes()
        self.start_editor()
        self.open_folder(folder)
        self.choose(0)
        self.assertEqual((SEEN, SEEN), self.shows_turned(LANDSCAPE, UPRIGHT))
        self.keys("ctrl+r")  # a quarter clockwise
        self.assertEqual((SEEN, SEEN), self.shows_turned(PORTRAIT, CLOCKWISE))
        self.assertTrue(self.caption().split(" - ")[0].endswith("*"))
        self.keys("ctrl+l")  # back upright
        self.assertEqual((SEEN, SEEN), self.shows_turned(LANDSCAPE, UPRIGHT))
        self.keys("alt+q", "g")  # the menu's "Tourner à gauche"
        self.assertEqual((SEEN, SEEN), self.shows_turned(PORTRAIT, COUNTER))
        # A GIF has no orientation tag: turned, it becomes a JPEG, which has one.
        self.choose(9)
        self.keys("ctrl+r")
        self.assertEqual(SEEN, self.editor_shows(None, PORTRAIT, CLOCKWISE, SEEN))
        self.save()
        saved = [value for section, key, value in manifest_fields(folder / "quiz.txt") if key == "image"]
        self.assertNotEqual("o1.jpg", saved[0])  # the turned picture is a file of its own
        self.assertEqual(original, (folder / "o1.jpg").read_bytes())  # beside the original, as it was
        self.assertEqual("carre.jpg", saved[9])
        self.keys("alt+F4")
        self.assertEqual(0, self.probe.wait_exit(10000))

        # Opened again, and built: still a quarter counter-clockwise.
        self.start_editor()
        self.open_folder(folder)
        self.choose(0)
        self.assertEqual((SEEN, SEEN), self.shows_turned(PORTRAIT, COUNTER))
        self.keys("alt+F4")
        self.assertEqual(0, self.probe.wait_exit(10000))
        built, _ = self.build(folder, "tournee.exe")
        pictures = [(PORTRAIT, COUNTER)] + [(LANDSCAPE, UPRIGHT)] * 7 + [(LANDSCAPE, DRAWING), (PORTRAIT, CLOCKWISE)]
        self.assertEqual([SEEN] * 8 + [DRAWING_SEEN, SEEN], self.shown_in_player(built, pictures))


if __name__ == "__main__":
    unittest.main()
