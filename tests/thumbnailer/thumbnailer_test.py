"""pelorane-thumbnailer as a file manager runs it: no display, a world, a size and an output
name; a square PNG for a world it can draw, exit status 1 and no file for one it cannot."""

import gzip
import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

THUMBNAILER = os.environ["PELORANE_THUMBNAILER"]
SAMPLES = pathlib.Path(os.environ["PELORANE_SOURCE_DIR"]) / "samples"

RED_BOX_LEFT_BLUE_BOX_RIGHT = """\
Transform { translation -10 0 0 children Shape {
  appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box {} } }
Transform { translation 10 0 0 children Shape {
  appearance Appearance { material Material { diffuseColor 0 0 1 } } geometry Box {} } }
"""


def vrml(body):
    return "#VRML V2.0 utf8\n" + body


def png(width, height, rgb):
    """A PNG of one colour, written by hand so the test needs no image library."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Image:
    def __init__(self, path):
        data = path.read_bytes()
        assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
        self.width, self.height = struct.unpack(">II", data[16:24])
        self.rgba = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"],
                                   check=True, capture_output=True).stdout

    def pixel(self, x, y):
        at = 4 * (y * self.width + x)
        return tuple(self.rgba[at:at + 4])

    def pixels(self):
        return [tuple(self.rgba[i:i + 4]) for i in range(0, len(self.rgba), 4)]

    def corners(self):
        w, h = self.width - 1, self.height - 1
        return [self.pixel(0, 0), self.pixel(w, 0), self.pixel(0, h), self.pixel(w, h)]


def reddish(p):
    return p[3] > 0 and p[0] > 2 * p[2] + 40


def bluish(p):
    return p[3] > 0 and p[2] > 2 * p[0] + 40


def without_display():
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


class ThumbnailerTest(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="pelorane-thumbnailer-")
        self.dir = pathlib.Path(self._tmp.name)

    def tearDown(self):
        self._tmp.cleanup()

    def run_thumbnailer(self, *args, command=(), timeout=60):
        done = subprocess.run([*command, THUMBNAILER, *map(str, args)], env=without_display(),
                              capture_output=True, timeout=timeout, check=False)
        # In a sanitizer build, a report ends the program with status 1 too: never take it for
        # a refused world.
        for report in (b"Sanitizer", b"runtime error:"):
            self.assertNotIn(report, done.stderr, done.stderr.decode(errors="replace"))
        return done

    def thumbnail(self, world, size=128):
        out = self.dir / (pathlib.Path(world).name + ".png")
        done = self.run_thumbnailer("-s", size, world, out)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        image = Image(out)
        self.assertEqual((image.width, image.height), (size, size))
        return image

    def write(self, name, text):
        path = self.dir / name
        path.write_bytes(text if isinstance(text, bytes) else text.encode())
        return path

    def test_samples_without_a_display(self):
        gzipped = self.write("gzip-behind-wrl.wrl", gzip.compress((SAMPLES / "maison.wrl").read_bytes()))
        for world, size in ((SAMPLES / "maison.wrl", 128), (SAMPLES / "maison.wrz", 256),
                            (SAMPLES / "village.wrl", 64), (SAMPLES / "icon.wrl", 128),
                            (gzipped, 128)):
            with self.subTest(world=world.name):
                image = self.thumbnail(world, size)
                # Each sample has a Background: the whole square is painted.
                self.assertTrue(all(p[3] == 255 for p in image.corners()), image.corners())
                self.assertGreater(len(set(image.pixels())), 3, "more than the background")

    def test_camera_is_the_first_viewpoint_or_the_world_framed(self):
        framed = self.thumbnail(self.write("framed.wrl", vrml(RED_BOX_LEFT_BLUE_BOX_RIGHT)))
        self.assertTrue(any(map(reddish, framed.pixels())), "the red box is in the frame")
        self.assertTrue(any(map(bluish, framed.pixels())), "the blue box is in the frame")
        # No Background: transparent around the world.
        self.assertEqual(framed.corners(), [(0, 0, 0, 0)] * 4)

        own_camera = """#VRML V1.0 ascii
Separator {
  PerspectiveCamera { position 10 0 6 }
  Separator { Translation { translation -10 0 0 } Material { diffuseColor 1 0 0 } Cube {} }
  Separator { Translation { translation 10 0 0 } Material { diffuseColor 0 0 1 } Cube {} }
}
"""
        for name, text in (("viewpoint.wrl", vrml("Viewpoint { position 10 0 6 }\n"
                                                  "Viewpoint { position -10 0 6 }\n"
                                                  + RED_BOX_LEFT_BLUE_BOX_RIGHT)),
                           ("vrml1-camera.wrl", own_camera)):
            with self.subTest(world=name):
                viewed = self.thumbnail(self.write(name, text))
                self.assertTrue(bluish(viewed.pixel(64, 64)), viewed.pixel(64, 64))
                self.assertFalse(any(map(reddish, viewed.pixels())), "the red box is out of view")

    def test_inline_and_texture_relative_to_the_file_naming_them(self):
        (self.dir / "parts").mkdir()
        self.write("parts/red.png", png(8, 8, (255, 0, 0)))
        self.write("parts/box.wrl", vrml(
            'Shape { appearance Appearance { texture ImageTexture { url "red.png" } }'
            ' geometry Box {} }\n'))
        image = self.thumbnail(self.write("inline.wrl", vrml('Inline { url "parts/box.wrl" }\n')))
        center = image.pixel(64, 64)
        self.assertEqual(center[3], 255)
        self.assertTrue(reddish(center), center)

    def test_output_made_and_held_open_by_the_caller_gets_the_image(self):
        # As XFCE's tumbler does: it makes the output file, keeps it open, and reads the image
        # through its own descriptor once the thumbnailer is done.
        for world, status, old in ((SAMPLES / "maison.wrl", 0, b""),
                                   (SAMPLES / "maison.wrz", 0, b"older and longer " * 4096),
                                   (self.write("syntax.wrl", vrml("Box { size 1 }\n")), 1, b"")):
            with self.subTest(world=world.name, old=len(old)):
                out = self.dir / "tumbler-held.png"
                fd = os.open(out, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o600)
                try:
                    os.write(fd, old)
                    os.lseek(fd, 0, os.SEEK_SET)
                    done = self.run_thumbnailer("-s", "96", world, out)
                    self.assertEqual(done.returncode, status, done.stderr.decode())
                    held = b""
                    while chunk := os.read(fd, 1 << 16):
                        held += chunk
                finally:
                    os.close(fd)
                self.assertEqual(held, out.read_bytes(), "the file named is the file held")
                if status == 0:
                    self.assertEqual(held[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(held[-8:-4], b"IEND", "the image alone, nothing after it")
                    self.assertEqual(Image(out).width, 96)
                else:
                    self.assertEqual(held, old, "a world it cannot draw leaves the file as it was")
                out.unlink()

    def test_world_file_alone_without_its_parts(self):
        # GNOME's sandbox shows the thumbnailer the world file and nothing beside it: here the
        # world is copied into a folder of its own, without the files it names.
        alone = self.dir / "alone"
        alone.mkdir()
        shutil.copy(SAMPLES / "village.wrl", alone)  # three Inlines of maison.wrl, nothing else
        own = self.write("alone/own.wrl", vrml(
            'Inline { url "gone.wrl" }\n'
            'Shape { appearance Appearance { material Material { diffuseColor 1 0 0 }'
            ' texture ImageTexture { url "gone.png" } } geometry Box {} }\n'))
        bare = self.thumbnail(own)
        self.assertTrue(reddish(bare.pixel(64, 64)), "its own box, drawn without the texture")
        placeholder = self.thumbnail(alone / "village.wrl")
        opaque = [p for p in placeholder.pixels() if p[3] == 255]
        self.assertGreater(len(opaque), 128 * 128 // 8, "a picture, not an empty square")
        self.assertTrue(any(map(reddish, opaque)) and any(map(bluish, opaque)), "the icon")

    def test_same_image_under_a_virtual_x_server(self):
        bare = self.dir / "bare.png"
        self.assertEqual(self.run_thumbnailer(SAMPLES / "maison.wrl", bare).returncode, 0)
        on_x = self.dir / "x.png"
        done = self.run_thumbnailer(SAMPLES / "maison.wrl", on_x,
                                    command=("xvfb-run", "-a", "-s", "-nolisten tcp"))
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(Image(on_x).rgba, Image(bare).rgba)

    def test_world_it_cannot_draw_gives_status_1_and_no_file(self):
        big = self.dir / "huge.wrl"
        with big.open("wb") as f:
            f.write(b"#VRML V2.0 utf8\n")
            f.truncate(65 << 20)
        cases = [
            ("syntax.wrl", vrml("Shape { geometry Box { size 1 2 } }\n")),
            ("empty.wrl", vrml("\n")),
            ("not-vrml.wrl", png(4, 4, (0, 0, 0))),
            ("damaged.wrz", gzip.compress(vrml(RED_BOX_LEFT_BLUE_BOX_RIGHT).encode())[:40]),
            ("missing.wrl", None),
            ("huge.wrl", None),
            # 66 kB on disk, a drawable box followed by 65 MB of blanks once inflated.
            ("inflates-past-64-mb.wrz",
             gzip.compress(vrml("Shape { geometry Box {} }\n" + " " * (65 << 20)).encode())),
        ]
        for name, content in cases:
            with self.subTest(world=name):
                world = self.write(name, content) if content is not None else self.dir / name
                out = self.dir / "out.png"
                done = self.run_thumbnailer("-s", "128", world, out)
                self.assertEqual(done.returncode, 1, done.stderr.decode())
                self.assertIn(name, done.stderr.decode())
                self.assertEqual(sorted(p.name for p in self.dir.glob("out*")), [])

    def test_gives_up_after_the_time_bound(self):
        # EGL hangs: the thumbnailer ends by itself, with status 1 and no file.
        env = dict(without_display(), LD_PRELOAD=os.environ["PELORANE_STALLED_EGL"])
        # A sanitizer build wants its runtime first; the stand-in comes before it here.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                     "verify_asan_link_order=0")))
        out = self.dir / "out.png"
        # 120 s only says that it ends at all; the order says the bound ended a stalled draw.
        done = subprocess.run([THUMBNAILER, SAMPLES / "maison.wrl", out], env=env,
                              capture_output=True, timeout=120, check=False)
        errors = done.stderr.decode()
        self.assertEqual(done.returncode, 1, errors)
        self.assertIn("stalled-egl: eglInitialize never returns", errors)
        self.assertIn("temps dépassé", errors)
        self.assertLess(errors.index("stalled-egl"), errors.index("temps dépassé"), errors)
        self.assertFalse(out.exists())

    def test_a_pipe_in_place_of_a_world_ends_without_a_file(self):
        fifo = self.dir / "never.wrl"
        os.mkfifo(fifo)
        done = self.run_thumbnailer(fifo, self.dir / "out.png", timeout=120)
        self.assertEqual(done.returncode, 1)
        self.assertFalse((self.dir / "out.png").exists())

    def test_help_and_version_answer_on_the_standard_output(self):
        for args, start in ((("--help",), "Utilisation : pelorane-thumbnailer [-s TAILLE] MONDE"),
                            (("--version",), f"pelorane-thumbnailer {os.environ['PELORANE_VERSION']}\n")):
            with self.subTest(args=args):
                done = self.run_thumbnailer(*args)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertTrue(done.stdout.decode().startswith(start), done.stdout.decode())

    def test_misuse_gives_status_2(self):
        for args in (("-s", "0", SAMPLES / "maison.wrl", self.dir / "out.png"),
                     (SAMPLES / "maison.wrl",)):
            with self.subTest(args=args):
                done = self.run_thumbnailer(*args)
                self.assertEqual(done.returncode, 2)
                self.assertIn("pelorane-thumbnailer", done.stderr.decode())
                self.assertFalse((self.dir / "out.png").exists())


if __name__ == "__main__":
    unittest.main()
