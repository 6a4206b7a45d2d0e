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

    def test_worlds_built_to_break_coin_end_in_their_line(self):
        cases = [
            # An index past the colours: Coin drew past them, and the checker said "ok".
            ("couleurs.wrl", "Shape { geometry IndexedFaceSet {\n"
                             "coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1]\n"
                             "color Color { color [1 0 0] } colorIndex [0 1 900000000 -1] } }\n",
             "ok", "couleurs ignorées"),
            # An image claiming 4 GB: Coin allocated it and the checker aborted.
            ("pixels.wrl", "Shape { appearance Appearance { texture PixelTexture {\n"
                           "image 32767 32767 4 0 } } geometry Box { } }\n",
             "échec", "ligne 3 : image trop grande"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for name, body, verdict, said in cases:
                with self.subTest(world=name):
                    world = pathlib.Path(folder) / name
                    world.write_text("#VRML V2.0 utf8\n" + body, encoding="utf-8")
                    status, lines = check(world)
                    self.assertEqual(status, 0 if verdict == "ok" else 1, lines)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertEqual(lines[0].split("\t")[0], verdict)
                    self.assertIn(said, lines[0])


if __name__ == "__main__":
    unittest.main()
