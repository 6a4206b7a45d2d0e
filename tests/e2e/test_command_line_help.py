"""The two questions the command line can ask: "--help" and "--version" are answered without a
window or a display, and only as the exact first argument; a program missing the viewer it loads
says so before anything else."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import Desktop

BIN = os.environ["PELORANE_BIN"]


def without_display():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


class CommandLineHelpTest(unittest.TestCase):
    def run_bare(self, *args):
        return subprocess.run([BIN, *args], env=without_display(), capture_output=True,
                              timeout=30, check=False)

    def test_help_and_version_need_no_display(self):
        cases = [
            (("--help",), r"Utilisation : pelorane \[MONDE \[CLIENT\]\]\n(.*\n)*  4  Pivoron\n"),
            (("--help", "maison.wrl"), r"Utilisation : pelorane \[MONDE \[CLIENT\]\]\n"),
            (("--version",), r"pelorane [0-9]+\.[0-9]+\.[0-9]+\n\Z"),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                done = self.run_bare(*args)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertRegex(done.stdout.decode("utf-8"), re.compile(expected))
                self.assertEqual(done.stderr, b"")

    def test_a_program_without_its_viewer_module_says_so_in_french(self):
        with tempfile.TemporaryDirectory() as folder:
            alone = os.path.join(folder, "pelorane")
            shutil.copy2(BIN, alone)
            done = subprocess.run([alone, "--version"], env=without_display(),
                                  capture_output=True, timeout=30, check=False)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        self.assertRegex(done.stderr.decode("utf-8"),
                         r"^pelorane : le module du visualiseur est introuvable ou illisible : "
                         r".*/libpelorane_viewer\.so\n\Z")

    def test_a_near_miss_is_a_world_name(self):
        # Without a display, a first argument that is not exactly an option makes Qt start and
        # fail for want of a display.
        for first in ("--HELP", "-h", "--version2"):
            with self.subTest(first=first):
                done = self.run_bare(first)
                self.assertNotEqual(done.returncode, 0)
                self.assertEqual(done.stdout, b"")
        # With one, the window opens, with no world loaded.
        with Desktop() as desk:
            desk.register("cosmo")
            viewer = desk.start("--Help")
            main = viewer.main_window()
            self.assertEqual(desk.title(main), "Pelorane")
            viewer.quit()
            self.assertEqual(viewer.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
