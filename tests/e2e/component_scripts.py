"""Scripts of worlds in the real program: a script colours a box on screen, a failing script is
named in the band with its line, an endless one is interrupted and the program lives on."""

import unittest

from component_worlds import BUILD_CLASSES, MESSAGE_COLOUR, main_window, pixels
from harness import Desktop

# Boxes lit by nothing but their own emissive colour, on a grey sky, so that what a script
# sets is what the screen shows.
HEADER = """#VRML V2.0 utf8
NavigationInfo { headlight FALSE }
Background { skyColor 0.5 0.5 0.5 }
Viewpoint { position 0 0 8 }
DEF T TimeSensor { loop TRUE cycleInterval 2 }
"""


def box(name, x, code):
    """A red box at `x` whose script `name` runs `code`; its eventOut `colour` colours the box."""
    return f"""
Transform {{ translation {x} 0 0 children Shape {{
  appearance Appearance {{ material DEF {name}M Material {{ diffuseColor 0 0 0 emissiveColor 1 0 0 }} }}
  geometry Box {{ size 2 2 2 }} }} }}
DEF {name} Script {{
  eventIn SFFloat set_fraction
  eventOut SFColor colour
  url "javascript:
{code}"
}}
ROUTE T.fraction_changed TO {name}.set_fraction
ROUTE {name}.colour TO {name}M.set_emissiveColor
"""


TURN_BLUE = "function set_fraction(f) {\n  colour = new SFColor(0, 0, 1);\n}"


def red(r, g, b):
    return r > 200 and g < 60 and b < 60


def blue(r, g, b):
    return b > 200 and r < 60 and g < 60


class ScriptsTest(unittest.TestCase):
    def start(self, desk, world_text):
        world = desk.folder("worlds") / "script.wrl"
        world.write_text(world_text)
        viewer = desk.start(world, cwd=world.parent, env={"PELORANE_CLASSES": BUILD_CLASSES})
        return viewer, main_window(desk, viewer)

    def wait_for_screen(self, desk, window, name, accept):
        shot = desk.folder("shots") / f"{name}.png"

        def shown():
            desk.screenshot(window, shot)
            return accept(pixels(shot))

        desk.wait_for(shown, f"the screen of {name}")
        return pixels(shot)

    @staticmethod
    def count(shot, test):
        return sum(1 for pixel in shot if test(*pixel))

    def quit(self, viewer):
        for box_window in viewer.dialogs():
            viewer.desk.key("Escape", window=box_window)
        viewer.quit()
        self.assertEqual(viewer.wait_exit(), 0)

    def test_a_script_driven_by_a_time_sensor_turns_a_box_blue(self):
        with Desktop() as desk:
            viewer, main = self.start(desk, HEADER + box("Turn", 0, TURN_BLUE))
            # A shot may be taken while a frame is being put on screen, half old and half new:
            # the box is waited for whole and blue, no red left, never taken from one shot.
            shot = self.wait_for_screen(desk, main, "blue",
                                        lambda shot: self.count(shot, blue) > 2000
                                        and self.count(shot, red) < 50)
            self.assertLess(shot.count(MESSAGE_COLOUR), 50)
            self.quit(viewer)

    def test_a_failing_script_is_named_in_the_band_with_its_line(self):
        with Desktop() as desk:
            failing = "function set_fraction(f) {\n  colour = nowhere;\n}"
            viewer, main = self.start(desk, HEADER + box("Faulty", 0, failing))
            # The world stays on screen below the band, the box as the file made it; the view
            # is drawn again at its new height a moment after the band shows.
            self.wait_for_screen(desk, main, "band over the red box",
                                 lambda shot: shot.count(MESSAGE_COLOUR) > 500
                                 and self.count(shot, red) > 2000)
            log = viewer.log_err.read_text(errors="replace")
            self.assertIn("Script « Faulty », ligne 3 : ReferenceError", log)
            self.quit(viewer)

    def test_an_endless_script_is_interrupted_and_the_rest_of_the_world_goes_on(self):
        with Desktop() as desk:
            endless = "function set_fraction(f) {\n  while (true) { }\n}"
            viewer, main = self.start(desk, HEADER + box("Endless", -2, endless)
                                      + box("Turn", 2, TURN_BLUE))
            shot = self.wait_for_screen(
                desk, main, "interrupted",
                lambda shot: shot.count(MESSAGE_COLOUR) > 500 and self.count(shot, blue) > 1000)
            self.assertGreater(self.count(shot, red), 1000)
            self.assertIn("Script « Endless » interrompu",
                          viewer.log_err.read_text(errors="replace"))
            # The program still answers its menu.
            self.quit(viewer)


if __name__ == "__main__":
    unittest.main()
