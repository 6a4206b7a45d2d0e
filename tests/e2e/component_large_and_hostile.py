"""The shipped Coin client in the real program with worlds that take long to read, and with
worlds built to break the reader: the window stays live, and the program says what is wrong."""

import os
import re
import unittest

from component_worlds import BUILD_CLASSES, MESSAGE_COLOUR, main_window, pixels
from harness import Desktop


def write_large_world(path, megabytes):
    """One face set of about `megabytes` MB, written at once."""
    points = b"0.5 1.25 -3.75,\n" * (megabytes * (1 << 20) // 2 // 16)
    indices = b"0 1 2 -1,\n" * (megabytes * (1 << 20) // 2 // 10)
    with open(path, "wb") as world:
        world.write(b"#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n"
                    b" coord Coordinate { point [\n")
        world.write(points)
        world.write(b"] }\n coordIndex [\n")
        world.write(indices)
        world.write(b"] } }\n")


class LargeAndHostileWorldsTest(unittest.TestCase):
    def start(self, desk, world):
        viewer = desk.start(world, cwd=world.parent, env={"PELORANE_CLASSES": BUILD_CLASSES})
        return viewer, main_window(desk, viewer)

    def band_shown(self, desk, window, name):
        shot = desk.folder("shots") / f"{name}.png"

        def shown():
            desk.screenshot(window, shot)
            return pixels(shot).count(MESSAGE_COLOUR) > 500

        desk.wait_for(shown, f"the band over the view ({name})")

    def test_quitter_ends_the_program_in_the_middle_of_a_large_load(self):
        with Desktop() as desk:
            world = desk.folder("worlds") / "grand.wrl"
            write_large_world(world, 300)
            viewer, main = self.start(desk, world)
            desk.wait_for(lambda: desk.title(main) == "grand.wrl - Pelorane", "the title")
            # The progress shows in the band while the world is being read.
            self.band_shown(desk, main, "progress")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertIsNone(viewer.sanitizer_report())
            # The close went its whole way: the chosen client was saved.
            self.assertTrue(desk.read_ini().endswith(b"\r\n"))

    def test_broken_worlds_leave_the_program_alive_and_say_why(self):
        with Desktop() as desk:
            folder = desk.folder("worlds")
            deep = folder / "profond.wrl"
            deep.write_text("#VRML V2.0 utf8\n" + "Group { children [\n" * 6000)
            viewer, main = self.start(desk, deep)
            self.band_shown(desk, main, "deep")
            # A pipe in place of a world is refused at once, not waited on.
            pipe = folder / "tube.wrl"
            os.mkfifo(pipe)
            deep.unlink()
            os.symlink(pipe, deep)
            desk.key("F5", window=main)
            self.band_shown(desk, main, "pipe")
            for box in viewer.dialogs():
                desk.key("Escape", window=box)
            # The window still answers the user.
            desk.key("Return", window=viewer.about())
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertIsNone(viewer.sanitizer_report())

    def test_a_large_world_fills_huge_pages_where_the_kernel_waits_to_be_asked(self):
        with open("/sys/kernel/mm/transparent_hugepage/enabled", encoding="ascii") as setting:
            if "[madvise]" not in setting.read():
                self.skipTest("the kernel gives huge pages to every heap, or to none")
        with Desktop() as desk:
            world = desk.folder("worlds") / "moyen.wrl"
            write_large_world(world, 24)
            viewer, main = self.start(desk, world)
            desk.wait_for(lambda: desk.title(main) == "moyen.wrl - Pelorane", "the title")
            proc = f"/proc/{viewer.process.pid}"
            with open(f"{proc}/environ", "rb") as environ:
                started_with = environ.read().split(b"\0")
            self.assertIn(b"GLIBC_TUNABLES=glibc.malloc.hugetlb=1", started_with)
            with open(f"{proc}/comm", encoding="utf-8") as comm:
                self.assertEqual(comm.read().strip(), "pelorane")
            with open(f"{proc}/maps", encoding="utf-8") as maps:
                sanitized = "libasan" in maps.read()
            if not sanitized:  # the sanitizer's allocator keeps its own pages

                def huge_kib():
                    with open(f"{proc}/smaps_rollup", encoding="ascii") as rollup:
                        found = re.search(r"AnonHugePages:\s+(\d+) kB", rollup.read())
                    return int(found.group(1)) if found else 0

                desk.wait_for(lambda: huge_kib() >= 8 * 1024, "the world's arrays in huge pages")
            # The new start closes cleanly.
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)
            self.assertIsNone(viewer.sanitizer_report())


if __name__ == "__main__":
    unittest.main()
