"""A long session: thousands of navigations through the largest quiz (96
questions, a picture each) keep the player's memory and GDI objects flat.

Wine's GetGuiResources says 0 for every process, so the player's GDI objects
are counted in its GDI handle table (the probe's "gdiTable"); that count is
first shown to move, in the probe and in the player, before a flat count is
taken to mean anything."""
import os
import time
import unittest

from harness import PlayerTest  # noqa: F401
from test_question_panel import IDC_NEXT, PLAYABLE, PanelTest

NINETY_SIX = os.environ.get("QUIZ_NINETY_SIX", "")
QUESTIONS = 96
NAVIGATIONS, SAMPLE_EVERY = 2000, 250
NO_PICTURE = 6  # the playable quiz's seventh question has no picture


class Soak(PanelTest):
    """Thousands of navigations through the largest quiz keep no picture behind."""
    player = NINETY_SIX
    BM_CLICK = 0x00F5

    def next_question(self, times=1):
        next_button = self.controls[IDC_NEXT].handle
        for _ in range(times):
            self.probe.send(next_button, self.BM_CLICK)

    def settled_gdi_objects(self, timeout=5.0):
        """The player's live GDI objects once it has painted: a window waiting
        for a repaint holds a region, so the count is read until two reads
        0.3 s apart agree."""
        deadline = time.monotonic() + timeout
        last = self.probe.live_gdi_objects()
        while True:
            time.sleep(0.3)
            now = self.probe.live_gdi_objects()
            if now == last or time.monotonic() > deadline:
                return now
            last = now

    def prove_probe_counter(self):
        """Objects made and deleted in the probe move its count exactly (the
        probe answers err otherwise)."""
        proof = self.probe.gdi_proof()
        print("probe's own GDI objects:", proof)
        self.assertEqual(proof["before"] + proof["created"], proof["with"], "objects made")
        self.assertEqual(proof["before"], proof["after"], "objects deleted")

    def test_counter_follows_the_players_picture(self):
        self.prove_probe_counter()
        self.player = PLAYABLE
        self.open_quiz()
        with_picture = self.settled_gdi_objects()
        self.assertGreater(with_picture, 0, "the player's GDI handle table cannot be read")
        self.next_question(NO_PICTURE)
        self.assertEqual(NO_PICTURE, self.current())
        without_picture = self.settled_gdi_objects()
        self.next_question(2)  # past the eighth question, whose picture cannot be read, to the first again
        self.assertEqual(0, self.current())
        picture_again = self.settled_gdi_objects()
        print(f"player's live GDI objects: {with_picture} with a picture, {without_picture} without, "
              f"{picture_again} with a picture again")
        self.assertEqual(with_picture - 1, without_picture, "the shown picture's bitmap is deleted")
        self.assertEqual(with_picture, picture_again, "the next picture is one bitmap")

    def test_navigation_keeps_gdi_objects_and_memory_flat(self):
        self.prove_probe_counter()
        self.open_quiz()
        self.next_question(QUESTIONS)  # one full round first: every picture has been seen once
        before = self.probe.resources()
        baseline = self.settled_gdi_objects()
        self.assertGreater(baseline, 0, "the player's GDI handle table cannot be read")
        series = [(QUESTIONS, baseline)]
        done = QUESTIONS
        while done < NAVIGATIONS:
            step = min(SAMPLE_EVERY - done % SAMPLE_EVERY, NAVIGATIONS - done)
            self.next_question(step)
            done += step
            series.append((done, self.settled_gdi_objects()))
        after = self.probe.resources()
        print("player's live GDI objects after so many navigations:",
              ", ".join(f"{n}: {count}" for n, count in series))
        print("memory after the first round", {k: before[k] for k in ("private", "workingSet")},
              f"after {NAVIGATIONS}", {k: after[k] for k in ("private", "workingSet")})
        self.assertEqual(NAVIGATIONS % QUESTIONS, self.current())
        grown = [(n, count) for n, count in series if count > baseline]
        self.assertEqual([], grown, f"live GDI objects above the {baseline} of the first round (navigations, count)")
        # A picture, a device context or a COM object kept per navigation
        # would add at least a kilobyte each time: 1904 navigations, under 1 MB.
        for counter in ("private", "workingSet"):
            self.assertLess(int(after[counter]), int(before[counter]) + 1024 * 1024, counter)


if __name__ == "__main__":
    unittest.main()
