"""The shipped Coin client in the real program: the view stays where the user left it when the
world is reloaded, and a changed part of the world is noticed."""

import shutil
import time
import unittest

from component_worlds import (BUILD_CLASSES, HOUSE_COLOURS, MESSAGE_COLOUR, SOURCE, main_window,
                              steady_shot)
from harness import Desktop

SKY = (140, 191, 242)


def near(pixel, colour, tolerance=16):
    return all(abs(a - b) < tolerance for a, b in zip(pixel, colour))


class ViewAndPartsTest(unittest.TestCase):
    def start(self, desk):
        worlds = desk.folder("worlds")
        for name in ("maison.wrl", "village.wrl"):
            shutil.copy(SOURCE / "samples" / name, worlds / name)
        viewer = desk.start(worlds / "village.wrl", cwd=worlds,
                            env={"PELORANE_CLASSES": BUILD_CLASSES})
        main = main_window(desk, viewer)
        desk.wait_for(lambda: desk.title(main) == "village.wrl - Pelorane", "the title")
        desk.wait_for(lambda: any("MAXIMIZED" in state for state in desk.net_state(main)),
                      "the maximised window")
        return viewer, main, worlds

    @staticmethod
    def laid_out(shot, width):
        """Whether the shot shows the viewer's bar of wheels across the window's bottom, where
        the view's sky would show. On a busy machine the view may be drawn at first, for a
        second or two, down to the window's bottom edge before the bar takes its place, and the
        same view then shows its things elsewhere."""
        bar = shot[-25 * width:-10 * width]
        return not any(near(pixel, SKY) for pixel in bar)

    def steady(self, desk, window, name, accept=lambda shot: True):
        """A steady screenshot of the window laid out, which `accept` takes."""
        width = desk.geometry(window)[2]
        return steady_shot(desk, window, name,
                           lambda shot: self.laid_out(shot, width) and accept(shot), interval=0.3)

    @staticmethod
    def shape_mask(shot):
        """Where the world's things stand: every pixel that is not sky."""
        return [not near(pixel, SKY) for pixel in shot]

    def differing(self, shot, other):
        """How many pixels show a thing in one shot and sky in the other: a count, where
        unittest would compare a million pixels line by line for many minutes."""
        return sum(1 for a, b in zip(self.shape_mask(shot), self.shape_mask(other)) if a != b)

    def drag(self, desk, window):
        """A drag with the middle button over the view, which moves the camera."""
        x, y, width, height = desk.geometry(window)
        desk._run("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                  "mousedown", "2", check=True)
        for step in range(1, 9):
            desk._run("xdotool", "mousemove", "--sync", str(x + width // 2 + 12 * step),
                      str(y + height // 2 + 6 * step), check=True)
            time.sleep(0.05)
        desk._run("xdotool", "mouseup", "2", check=True)

    def test_f5_keeps_the_view_and_home_goes_back_to_the_start(self):
        with Desktop() as desk:
            viewer, main, worlds = self.start(desk)
            start = self.steady(desk, main, "start", lambda shot: shot.count(SKY) > 1000)
            self.drag(desk, main)
            moved = self.steady(desk, main, "moved")
            self.assertGreater(self.differing(moved, start), 0)
            # A roof turned blue shows that the reload has happened.
            house = worlds / "maison.wrl"
            house.write_text(house.read_text().replace(
                "diffuseColor 0.8 0.12 0.08 emissiveColor 0.25 0.02 0.0",
                "diffuseColor 0.08 0.12 0.8 emissiveColor 0.0 0.02 0.25"))
            desk.key("F5", window=main)
            reloaded = self.steady(
                desk, main, "reloaded",
                # (the viewer's own buttons hold a few red pixels)
                lambda shot: sum(1 for p in shot if HOUSE_COLOURS["roof"](*p)) < 500
                and shot.count(MESSAGE_COLOUR) < 50)
            self.assertEqual(self.differing(reloaded, moved), 0)
            desk.key("Home", window=main)
            home = self.steady(desk, main, "home")
            self.assertEqual(self.differing(home, start), 0)
            for box in viewer.dialogs():
                desk.key("Escape", window=box)
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)

    def test_a_changed_inline_part_is_noticed_in_the_band(self):
        with Desktop() as desk:
            viewer, main, worlds = self.start(desk)
            self.steady(desk, main, "start", lambda shot: shot.count(MESSAGE_COLOUR) < 50)
            # Saved as editors do: a new file renamed over the old one.
            part = worlds / "maison.wrl"
            fresh = worlds / ".maison.wrl.new"
            fresh.write_text(part.read_text().replace("0.55 0.75 0.95", "0.5 0.7 0.9"))
            fresh.rename(part)
            self.steady(desk, main, "noticed",
                        lambda shot: shot.count(MESSAGE_COLOUR) > 500)
            desk.key("F5", window=main)
            self.steady(desk, main, "reloaded", lambda shot: shot.count(MESSAGE_COLOUR) < 50)
            for box in viewer.dialogs():
                desk.key("Escape", window=box)
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
