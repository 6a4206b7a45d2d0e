"""pelorane-coin-check, which scripts/worlds-report runs: one line per world, "ok" with the
shapes or "échec" with the error, in UTF-8 whatever the locale, and exit status 1 when a world
could not be read."""

import os
import pathlib
import subprocess
import tempfile
import unittest

CHECKER = os.environ["PELORANE_COIN_CHECK"]
SAMPLES = pathlib.Path(os.environ["PELORANE_SOURCE_DIR"]) / "samples"


def check(*worlds, locale="C.UTF-8"):
    env = dict(os.environ, LANG=locale, LC_ALL=locale, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([CHECKER, *map(str, worlds)], capture_output=True, env=env, timeout=60)
    return done.returncode, done.stdout.decode("utf-8").splitlines()


class WorldCheckTest(unittest.TestCase):
    def test_a_readable_world_gives_ok_and_its_shapes(self):
        status, lines = check(SAMPLES / "maison.wrl")
        self.assertEqual(status, 0)
        self.assertEqual(len(lines), 1)
        verdict, name, shapes = lines[0].split("\t")[:3]
        self.assertEqual((verdict, name), ("ok", str(SAMPLES / "maison.wrl")))
        self.assertRegex(shapes, r"^[1-9][0-9]* formes$")

    def test_a_failed_world_says_echec_in_utf8_in_every_locale(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = pathlib.Path(folder) / "cassé.wrl"
            broken.write_bytes(b"#VRML V2.0 utf8\nShape { geometry Box {\n")
            for locale in ("C.UTF-8", "C"):
                with self.subTest(locale=locale):
                    status, lines = check(SAMPLES / "maison.wrl", broken, locale=locale)
                    self.assertEqual(status, 1)
                    self.assertEqual([line.split("\t")[0] for line in lines], ["ok", "échec"])


if __name__ == "__main__":
    unittest.main()
