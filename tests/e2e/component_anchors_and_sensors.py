"""The shipped Coin client in the real program, under the mouse: an Anchor followed to another
world or to a Viewpoint, a PlaneSensor dragged, a TouchSensor clicked, and a link out of the
world that waits for the user's answer."""

import os
import shutil
import struct
import time
import unittest

from component_worlds import BUILD_CLASSES, MESSAGE_COLOUR, SOURCE, main_window, steady_shot
from harness import Desktop, wait_for

WORLDS = SOURCE / "tests" / "component" / "pointer_worlds"

# What the worlds show: emissive red and green boards, a blue sky, a dark one.
COLOURS = {
    "red": lambda r, g, b: r > 200 and g < 60 and b < 60,
    "green": lambda r, g, b: g > 200 and r < 60 and b < 60,
    "blue": lambda r, g, b: b > 200 and r < 60 and g < 60,
}

# Stands in for the desktop's opener: notes what it was given.
FAKE_OPENER = """#!/bin/sh
printf '%s\\n' "$*" >> "$(dirname "$0")/opened.txt"
"""


# A world whose clock asks for a web page at each of its ticks, sixty times a second.
ASKING_WORLD = """#VRML V2.0 utf8
Viewpoint { position 0 0 10 }
Shape {
  appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
  geometry Box { size 4 4 0.2 }
}
DEF Clock TimeSensor { loop TRUE }
DEF Asker Script {
  eventIn SFTime tick
  url "javascript: function tick(t) {
    Browser.loadURL(new MFString('http://example.org/plan.html'), new MFString()); }"
}
ROUTE Clock.time TO Asker.tick
"""


def share(shot, colour):
    return sum(1 for p in shot if COLOURS[colour](*p)) / len(shot)


def png_width(path):
    """The width a PNG file's header gives."""
    with open(path, "rb") as png:
        return struct.unpack(">I", png.read(24)[16:20])[0]


def red_centre(shot, width):
    """The mean column of the red pixels."""
    columns = [i % width for i, p in enumerate(shot) if COLOURS["red"](*p)]
    return sum(columns) / len(columns)


class AnchorsAndSensorsTest(unittest.TestCase):
    def start(self, desk, world):
        worlds = desk.folder("worlds")
        for path in WORLDS.iterdir():
            shutil.copy(path, worlds / path.name)
        opener = desk.folder("opener")
        (opener / "xdg-open").write_text(FAKE_OPENER)
        (opener / "xdg-open").chmod(0o755)
        viewer = desk.start(worlds / world, cwd=worlds, env={
            "PELORANE_CLASSES": BUILD_CLASSES,
            "PATH": f"{opener}:{os.environ['PATH']}"})
        main = main_window(desk, viewer)
        desk.wait_for(lambda: desk.title(main) == f"{world} - Pelorane", "the title")
        return viewer, main, opener / "opened.txt"

    def centre(self, desk, window):
        x, y, width, height = desk.geometry(window)
        return x + width // 2, y + height // 2

    def click(self, desk, window, offset=(0, 0)):
        x, y = self.centre(desk, window)
        desk._run("xdotool", "mousemove", "--sync", str(x + offset[0]), str(y + offset[1]),
                  check=True)
        time.sleep(0.2)
        desk._run("xdotool", "click", "1", check=True)

    def finish(self, desk, viewer):
        for box in viewer.dialogs():
            desk.key("Escape", window=box)
        viewer.quit()
        self.assertEqual(viewer.wait_exit(), 0)

    def test_a_click_on_an_anchor_shows_the_second_world_under_the_same_title(self):
        with Desktop() as desk:
            viewer, main, _ = self.start(desk, "anchor.wrl")
            steady_shot(desk, main, "first", lambda s: share(s, "red") > 0.1)
            self.click(desk, main)
            steady_shot(desk, main, "second",
                      lambda s: share(s, "blue") > 0.5 and share(s, "red") < 0.001)
            self.assertEqual(desk.title(main), "anchor.wrl - Pelorane")
            self.finish(desk, viewer)

    def test_a_hash_name_moves_the_view_to_that_viewpoint(self):
        with Desktop() as desk:
            viewer, main, _ = self.start(desk, "viewpoint_link.wrl")
            steady_shot(desk, main, "start",
                      lambda s: share(s, "red") > 0.1 and share(s, "green") < 0.001)
            self.click(desk, main)
            steady_shot(desk, main, "far",
                      lambda s: share(s, "green") > 0.1 and share(s, "red") < 0.001)
            self.finish(desk, viewer)

    def test_a_plane_sensor_dragged_moves_its_box(self):
        with Desktop() as desk:
            viewer, main, _ = self.start(desk, "plane.wrl")
            # Each shot's own width: the window manager may still be sizing the window when the
            # test starts, and columns counted with another width say nothing of the box.
            shots = desk.folder("shots")
            before = steady_shot(desk, main, "before", lambda s: share(s, "red") > 0.01)
            x, y = self.centre(desk, main)
            desk._run("xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1",
                      check=True)
            for step in range(1, 11):
                desk._run("xdotool", "mousemove", "--sync", str(x + 20 * step), str(y),
                          check=True)
                time.sleep(0.05)
            desk._run("xdotool", "mouseup", "1", check=True)
            start = red_centre(before, png_width(shots / "before.png"))
            after = steady_shot(desk, main, "after",
                              lambda s: share(s, "red") > 0.01
                              and red_centre(s, png_width(shots / "after.png")) > start + 100)
            # Moved, not turned or zoomed: the box keeps its size on screen.
            self.assertAlmostEqual(share(after, "red"), share(before, "red"), delta=0.01)
            self.finish(desk, viewer)

    def test_a_touch_sensor_routed_to_a_colour_interpolator_turns_the_board_green(self):
        with Desktop() as desk:
            viewer, main, _ = self.start(desk, "touch.wrl")
            steady_shot(desk, main, "red",
                      lambda s: share(s, "red") > 0.1 and share(s, "green") < 0.001)
            self.click(desk, main)
            steady_shot(desk, main, "green",
                      lambda s: share(s, "green") > 0.1 and share(s, "red") < 0.001)
            self.finish(desk, viewer)

    def test_a_link_out_of_the_world_waits_for_a_yes(self):
        with Desktop() as desk:
            viewer, main, opened = self.start(desk, "outside_link.wrl")
            before = steady_shot(desk, main, "before", lambda s: share(s, "red") > 0.1)
            self.click(desk, main)
            box = viewer.dialog()
            self.assertIn("« http://example.org/plan.html »", desk.box_text(box))
            desk.key("alt+n", window=box)
            wait_for(lambda: not viewer.dialogs(), "the question to close")
            time.sleep(1)
            self.assertFalse(opened.exists(), "nothing is opened on a no")
            self.assertEqual(desk.title(main), "outside_link.wrl - Pelorane")
            after = steady_shot(desk, main, "after", lambda s: True)
            # The same board (the viewer's own decorations may have settled meanwhile), and no
            # message over the view.
            self.assertAlmostEqual(share(after, "red"), share(before, "red"), delta=0.015)
            self.assertLess(after.count(MESSAGE_COLOUR), 50)

            self.click(desk, main)
            desk.key("alt+o", window=viewer.dialog())
            wait_for(opened.exists, "the address handed to the desktop")
            self.assertEqual(opened.read_text().split(), ["http://example.org/plan.html"])
            self.finish(desk, viewer)

    def test_a_world_that_keeps_asking_for_an_address_gets_one_question(self):
        with Desktop() as desk:
            (desk.folder("worlds") / "demande.wrl").write_text(ASKING_WORLD)
            viewer, main, opened = self.start(desk, "demande.wrl")
            box = viewer.dialog("Lien hors du monde")
            self.assertIn("« http://example.org/plan.html »", desk.box_text(box))
            time.sleep(2)  # the world asks a hundred times more meanwhile
            self.assertEqual(len(viewer.dialogs()), 1)
            desk.key("alt+n", window=box)
            wait_for(lambda: not viewer.dialogs(), "the question to close")
            # It keeps asking: it is not asked about again, and the band says so.
            steady_shot(desk, main, "band", lambda s: s.count(MESSAGE_COLOUR) > 50)
            time.sleep(2)
            self.assertEqual(viewer.dialogs(), [])
            self.assertFalse(opened.exists(), "nothing is opened on a no")
            # The window answers: a menu opens its box, Quitter ends it.
            desk.key("Return", window=viewer.about())
            wait_for(lambda: not viewer.dialogs(), "the about box to close")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertIsNone(viewer.sanitizer_report())


if __name__ == "__main__":
    unittest.main()
