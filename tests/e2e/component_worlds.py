"""The shipped Coin client in the real program: worlds on screen, and switching clients."""

import os
import pathlib
import shutil
import subprocess
import time
import unittest

from harness import Desktop, wait_for

SOURCE = pathlib.Path(os.environ.get("PELORANE_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
# The registrations the build writes for the component, as a fresh build offers them.
BUILD_CLASSES = os.environ.get("PELORANE_BUILD_CLASSES", "")

# Colours of samples/maison.wrl as drawn: the sky of its Background, the lit lawn, the red
# roof, the cream walls. Each a predicate on (r, g, b).
HOUSE_COLOURS = {
    "sky": lambda r, g, b: abs(r - 140) < 16 and abs(g - 191) < 16 and abs(b - 242) < 16,
    "lawn": lambda r, g, b: g > r + 40 and g > b + 40,
    "roof": lambda r, g, b: r > 150 and g < 90 and b < 80,
    "walls": lambda r, g, b: r > 200 and g > 190 and 120 < b < r - 10,
}


# The background of the control's message over the view.
MESSAGE_COLOUR = (0xFF, 0xF4, 0xD6)

BROKEN_WORLD = "#VRML V2.0 utf8\nShape {\n  geometry Box { }\n  appearance ] }\n"


def pixels(path):
    """The (r, g, b) pixels of an image, as raw bytes from ImageMagick."""
    data = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def steady_shot(desk, window, name, accept=lambda shot: True, interval=0.2):
    """The pixels of a screenshot of `window` (kept as shots/NAME.png) that two takes in a row
    agree on, and `accept` takes."""
    path = desk.folder("shots") / f"{name}.png"
    last = []

    def steady():
        desk.screenshot(window, path)
        shot = pixels(path)
        agreed = bool(last) and shot == last[-1]
        last[:] = [shot]  # one shot of a million pixels at a time, not every one taken
        return agreed and accept(shot)

    wait_for(steady, f"a steady view of {name}", interval=interval)
    return last[-1]


def missing_colours(path, share=0.01):
    """The names of the house's colours covering less than `share` of the image."""
    shot = pixels(path)
    return [name for name, test in HOUSE_COLOURS.items()
            if sum(1 for p in shot if test(*p)) < share * len(shot)]


def main_window(desk, viewer):
    """The viewer's main window. The GL views make native child windows, which carry the
    process id and the normal window type too, with the application name as their title; the
    main window is the one titled after Pelorane."""
    def find():
        for window in desk.windows(viewer.process.pid):
            if (desk.title(window) or "").endswith("Pelorane"):
                return window
        return None

    return desk.wait_for(find, "the main window")


class ComponentWorldsTest(unittest.TestCase):
    def setUp(self):
        if not BUILD_CLASSES or not pathlib.Path(BUILD_CLASSES, "pelorane-coin.reg").is_file():
            self.fail("the build's registration of the Coin component is missing "
                      f"(PELORANE_BUILD_CLASSES={BUILD_CLASSES!r})")

    def start(self, desk, *args):
        worlds = desk.folder("worlds")
        world = worlds / "maison.wrl"
        shutil.copy(SOURCE / "samples" / "maison.wrl", world)
        viewer = desk.start(world, *args, cwd=worlds,
                            env={"PELORANE_CLASSES": BUILD_CLASSES})
        return viewer, main_window(desk, viewer)

    def wait_for_house(self, desk, window, name):
        shot = desk.folder("shots") / f"{name}.png"

        def shown():
            desk.screenshot(window, shot)
            return not missing_colours(shot)

        try:
            desk.wait_for(shown, f"the house's colours in {name}")
        except AssertionError:
            raise AssertionError(f"{name}: missing {missing_colours(shot)}") from None

    def test_the_house_is_on_screen_under_its_title(self):
        with Desktop() as desk:
            viewer, main = self.start(desk)
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the title")
            self.wait_for_house(desk, main, "maison")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)

    def test_a_broken_world_says_so_and_a_reload_shows_it_mended(self):
        with Desktop() as desk:
            world = desk.folder("worlds") / "cassée.wrl"
            world.write_text(BROKEN_WORLD)
            viewer = desk.start(world, cwd=world.parent, env={"PELORANE_CLASSES": BUILD_CLASSES})
            main = main_window(desk, viewer)
            shot = desk.folder("shots") / "broken.png"

            def message_shown():
                desk.screenshot(main, shot)
                return pixels(shot).count(MESSAGE_COLOUR) > 500

            desk.wait_for(message_shown, "the message over the view")
            self.assertEqual(desk.title(main), "cassée.wrl - Pelorane")

            shutil.copy(SOURCE / "samples" / "maison.wrl", world)
            desk.key("F5", window=main)
            self.wait_for_house(desk, main, "mended")
            self.assertLess(pixels(desk.folder("shots") / "mended.png").count(MESSAGE_COLOUR), 50)
            # Coming back to the program may have asked whether to reload the changed file.
            for box in viewer.dialogs():
                desk.key("Escape", window=box)
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)

    def test_switching_through_the_four_clients_keeps_the_world(self):
        with Desktop() as desk:
            viewer, main = self.start(desk)
            self.wait_for_house(desk, main, "start")
            order = ["cortona", "blaxxun", "pivoron", "cosmo"]
            for round_number in range(20):
                for name in order:
                    viewer.choose_client(name)
                    # Leave the program time to destroy one control and build the next.
                    time.sleep(0.2)
                self.assertTrue(viewer.running(), f"round {round_number}")
                self.wait_for_house(desk, main, f"round-{round_number}")
            desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "the title kept")
            # The last choice is saved at the end, which shows the switches were all handled.
            viewer.choose_client("blaxxun")
            self.wait_for_house(desk, main, "blaxxun")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertEqual(desk.read_ini(), b"3\r\n")


if __name__ == "__main__":
    unittest.main()
