"""A long session: thousands of navigations through the largest quiz (96
questions, a picture each) keep the player's memory and GDI objects flat."""
import os
import unittest

from harness import PlayerTest  # noqa: F401
from test_question_panel import IDC_NEXT, PanelTest


class Soak(PanelTest):
    """Thousands of navigations through the largest quiz keep no picture behind."""
    player = os.environ.get("QUIZ_NINETY_SIX", "")
    BM_CLICK = 0x00F5

    def test_navigation_keeps_gdi_objects_and_memory_flat(self):
        self.open_quiz()
        next_button = self.controls[IDC_NEXT].handle
        for _ in range(96):  # one full round first: every picture has been seen once
            self.probe.send(next_button, self.BM_CLICK)
        before = self.probe.resources()
        for _ in range(2000 - 96):
            self.probe.send(next_button, self.BM_CLICK)
        after = self.probe.resources()
        print("before", before, "after", after)
        self.assertEqual(2000 % 96, self.current())
        # Windows counts GDI objects; Wine's GetGuiResources says 0 for both.
        self.assertLessEqual(int(after["gdi"]), int(before["gdi"]), "GDI objects")
        # A picture, a device context or a COM object kept per navigation
        # would add at least a kilobyte each time: 1904 navigations, under 1 MB.
        for counter in ("private", "workingSet"):
            self.assertLess(int(after[counter]), int(before[counter]) + 1024 * 1024, counter)


if __name__ == "__main__":
    unittest.main()
