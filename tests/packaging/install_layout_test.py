"""`cmake --install` lays out the program, the Coin component with a registration that finds it,
the desktop integration and the samples, under a temporary prefix."""

import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import unittest

BUILD = pathlib.Path(os.environ["PELORANE_BUILD_DIR"])


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", data[16:24])


class InstallLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="pelorane-install-")
        cls.prefix = pathlib.Path(cls._tmp.name)
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def one(self, pattern):
        found = sorted(self.prefix.glob(pattern))
        self.assertEqual(len(found), 1, f"{pattern}: {found}")
        return found[0]

    def test_registration_names_the_installed_component(self):
        reg = self.one("share/pelorane/classes/pelorane-coin.reg")
        text = reg.read_text()
        self.assertTrue(text.startswith("Windows Registry Editor Version 5.00"))
        modules = set(re.findall(r'InprocServer32\]\s*@="([^"]+)"', text))
        self.assertEqual(len(modules), 1, modules)
        module = modules.pop()
        self.assertFalse(os.path.isabs(module), "the module is named relative to its folder")
        self.assertTrue((reg.parent / module).resolve().is_file(), module)
        for key in ("{06646724-bcf3-11d0-9518-00c04fc2dd79}", "{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}",
                    "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}", "{06646725-BCF3-11D0-9518-00C04FC2DD79}"):
            self.assertIn(f"[HKEY_CLASSES_ROOT\\CLSID\\{key}]", text)
        for class_id in ("{06646724-BCF3-11D0-9518-00C04FC2DD79}", "{86A88967-7A20-11D2-8EDA-00600818EDB1}",
                         "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}", "{332F83AF-3367-45C8-819F-9F7AE87410F8}"):
            self.assertIn(f"[HKEY_CLASSES_ROOT\\CLSID\\{class_id}\\InprocServer32]", text)

    def test_program_and_component(self):
        program = self.one("bin/pelorane")
        self.assertTrue(os.access(program, os.X_OK))
        self.one("lib*/**/pelorane/components/libpelorane_coin.so")
        self.one("lib*/**/pelorane/viewer/libpelorane_viewer.so")
        # The installed program finds the viewer it loads.
        done = subprocess.run([str(program), "--version"], capture_output=True, timeout=30,
                              check=False)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertTrue(done.stdout.startswith(b"pelorane "), done.stdout)

    def test_desktop_file_opens_worlds(self):
        text = self.one("share/applications/org.pelorane.pelorane.desktop").read_text()
        self.assertIn("\nExec=pelorane %f\n", text)
        self.assertIn("\nMimeType=model/vrml;\n", text)
        self.assertIn("\nIcon=pelorane\n", text)

    def test_manual_pages_in_english_and_in_french(self):
        for folder in ("share/man/man1", "share/man/fr/man1"):
            for page in ("pelorane.1.gz", "pelorane-thumbnailer.1.gz"):
                self.one(f"{folder}/{page}")

    def test_mime_types_cover_every_world_name(self):
        text = self.one("share/mime/packages/pelorane.xml").read_text()
        for glob in ("*.wrl", "*.wrz", "*.wrl.gz"):
            self.assertIn(f'<glob pattern="{glob}"/>', text)

    def test_icons_at_every_size_of_the_theme(self):
        self.assertIn("<svg", self.one("share/icons/hicolor/scalable/apps/pelorane.svg").read_text())
        # The theme's fixed sizes, 48 at least, and the 64 and 128 software centres ask for.
        sizes = sorted(int(p.parts[-3].split("x")[0])
                       for p in self.prefix.glob("share/icons/hicolor/*x*/apps/pelorane.png"))
        self.assertEqual(sizes, [16, 22, 24, 32, 48, 64, 128, 256])
        for size in sizes:
            with self.subTest(size=size):
                icon = self.one(f"share/icons/hicolor/{size}x{size}/apps/pelorane.png")
                self.assertEqual(png_size(icon), (size, size))
                # Drawn from the SVG: part of the square covered, the rest transparent.
                cover = float(subprocess.run(
                    ["convert", str(icon), "-alpha", "extract", "-format", "%[fx:mean]", "info:"],
                    capture_output=True, text=True, check=True).stdout)
                self.assertTrue(0.2 < cover < 0.9, cover)

    def test_samples(self):
        for name in ("maison.wrl", "maison.wrz", "icon.wrl"):
            self.one(f"share/pelorane/samples/{name}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
