"""The shipped Coin client in the real program, moving through worlds: the view's own menu
opened by a right click lists the world's Viewpoints and goes to the one chosen, Page Down goes
to the next, and a WALK world walked into a wall with the Up key stops before it."""

import time
import unittest

from component_worlds import BUILD_CLASSES, main_window, steady_shot
from harness import Desktop, wait_for

# Three boards far apart, red, green and blue, each seen from a described Viewpoint.
BOARDS = """#VRML V2.0 utf8
Background { skyColor 0.1 0.1 0.1 }
Viewpoint { position 0 0 10 description "Rouge" }
Viewpoint { position 100 0 10 description "Vert" }
Viewpoint { position 200 0 10 description "Bleu" }
Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
  geometry Box { size 4 4 0.2 } }
Transform { translation 100 0 0 children Shape { appearance Appearance { material Material {
  diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { size 4 4 0.2 } } }
Transform { translation 200 0 0 children Shape { appearance Appearance { material Material {
  diffuseColor 0 0 0 emissiveColor 0 0 1 } } geometry Box { size 4 4 0.2 } } }
"""

# A floor, and 6 m ahead a red wall with a blue sky behind it: passing through the wall would
# show the sky.
WALL = """#VRML V2.0 utf8
NavigationInfo { type "WALK" speed 3 }
Background { skyColor 0 0 1 }
Viewpoint { position 0 1.6 6 }
Transform { translation 0 -0.5 0 children Shape { appearance Appearance { material Material {
  diffuseColor 0.5 0.5 0.5 } } geometry Box { size 40 1 40 } } }
Transform { translation 0 1.5 -0.5 children Shape { appearance Appearance { material Material {
  diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 40 3 1 } } }
"""

COLOURS = {
    "red": lambda r, g, b: r > 200 and g < 60 and b < 60,
    "green": lambda r, g, b: g > 200 and r < 60 and b < 60,
    "blue": lambda r, g, b: b > 200 and r < 60 and g < 60,
}


def share(shot, colour):
    return sum(1 for p in shot if COLOURS[colour](*p)) / len(shot)


class NavigationTest(unittest.TestCase):
    def setUp(self):
        if not BUILD_CLASSES:
            self.skipTest("the Coin component is not built")

    def start(self, desk, name, text):
        worlds = desk.folder("worlds")
        (worlds / name).write_text(text, encoding="utf-8")
        viewer = desk.start(worlds / name, cwd=worlds, env={"PELORANE_CLASSES": BUILD_CLASSES})
        main = main_window(desk, viewer)
        desk.wait_for(lambda: desk.title(main) == f"{name} - Pelorane", "the title")
        return viewer, main

    def popups(self, desk, viewer):
        """The menus the viewer shows, by their window title."""
        shown = {}
        for window in desk._search("--onlyvisible", "--pid", str(viewer.process.pid)):
            if "POPUP_MENU" in desk.window_types(window):
                shown[desk.title(window) or ""] = window
        return shown

    def finish(self, desk, viewer):
        viewer.quit()
        self.assertEqual(viewer.wait_exit(), 0)

    def test_the_menu_of_a_right_click_lists_the_viewpoints_and_goes_to_one(self):
        with Desktop() as desk:
            viewer, main = self.start(desk, "planches.wrl", BOARDS)
            before = steady_shot(desk, main, "rouge", lambda s: share(s, "red") > 0.05)
            x, y, width, height = desk.geometry(main)
            desk._run("xdotool", "mousemove", "--sync", str(x + width // 4),
                      str(y + height // 3), check=True)
            time.sleep(0.2)
            desk._run("xdotool", "click", "3", check=True)
            wait_for(lambda: self.popups(desk, viewer), "the view's menu")
            # Its first item opens the Viewpoints, the first of them chosen; the third is blue.
            desk._run("xdotool", "key", "--delay", "100", "Down", "Right", check=True)
            wait_for(lambda: "Points de vue" in self.popups(desk, viewer), "« Points de vue »")
            desk._run("xdotool", "key", "--delay", "100", "Down", "Down", "Return", check=True)
            wait_for(lambda: not self.popups(desk, viewer), "the menu to close")
            after = steady_shot(desk, main, "bleu",
                              lambda s: share(s, "blue") > 0.05 and share(s, "red") < 0.001)
            self.assertNotEqual(before, after)
            self.finish(desk, viewer)

    def test_page_down_goes_to_the_next_viewpoint(self):
        with Desktop() as desk:
            viewer, main = self.start(desk, "planches.wrl", BOARDS)
            steady_shot(desk, main, "rouge", lambda s: share(s, "red") > 0.05)
            desk.key("Next", window=main)
            steady_shot(desk, main, "vert",
                      lambda s: share(s, "green") > 0.05 and share(s, "red") < 0.001)
            desk.key("Next", window=main)
            steady_shot(desk, main, "bleu",
                      lambda s: share(s, "blue") > 0.05 and share(s, "green") < 0.001)
            desk.key("Prior", window=main)
            steady_shot(desk, main, "vert-encore",
                      lambda s: share(s, "green") > 0.05 and share(s, "blue") < 0.001)
            self.finish(desk, viewer)

    def test_walking_into_a_wall_stops_before_it(self):
        with Desktop() as desk:
            viewer, main = self.start(desk, "mur.wrl", WALL)
            # Far from the wall, the sky shows above it.
            steady_shot(desk, main, "loin", lambda s: share(s, "blue") > 0.01)
            desk.activate(main)
            desk._run("xdotool", "keydown", "Up", check=True)
            try:
                # Up against the wall, it fills the view; held on, the view stays there.
                steady_shot(desk, main, "contre",
                          lambda s: share(s, "red") > 0.6 and share(s, "blue") < 0.001)
                time.sleep(2)
                held = steady_shot(desk, main, "toujours", lambda s: True)
            finally:
                desk._run("xdotool", "keyup", "Up", check=True)
            self.assertGreater(share(held, "red"), 0.6)
            self.assertLess(share(held, "blue"), 0.001)
            self.finish(desk, viewer)


if __name__ == "__main__":
    unittest.main()
