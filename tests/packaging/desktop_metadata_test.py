"""The desktop integration: the desktop file and the AppStream metadata valid and sharing one
identifier, and the MIME types of our world names all drawn by the thumbnailer, once the MIME
database is built as the package's triggers build it."""

import configparser
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = pathlib.Path(os.environ["PELORANE_SOURCE_DIR"])
PACKAGING = SOURCE / "packaging"
APP_ID = "org.pelorane.pelorane"
WORLD_NAMES = ["*.wrl", "*.wrz", "*.wrl.gz", "*.wrz.gz"]
MIME = "{http://www.freedesktop.org/standards/shared-mime-info}"
SYSTEM_MIME = pathlib.Path("/usr/share/mime/packages/freedesktop.org.xml")


def entry(path, group):
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser[group]


def mime_types(value):
    return [t for t in value.split(";") if t]


def mime_database(folder):
    """The MIME database of the system's own types and ours, built in `folder` as the
    package's trigger builds it."""
    packages = pathlib.Path(folder, "mime", "packages")
    packages.mkdir(parents=True)
    # The system's own types first, which ours must win against (*.gz, *.wrl).
    shutil.copy(SYSTEM_MIME, packages)
    shutil.copy(PACKAGING / "pelorane-mime.xml", packages / "pelorane.xml")
    subprocess.run(["update-mime-database", str(packages.parent)], check=True,
                   capture_output=True)
    return packages.parent


def comments(element):
    return {c.get("{http://www.w3.org/XML/1998/namespace}lang"): c.text
            for c in element.findall(f"{MIME}comment")}


class DesktopMetadataTest(unittest.TestCase):
    def test_appstream_metadata_is_valid_even_pedantically(self):
        # With no url in the file, the checks that would reach the network have nothing to do.
        done = subprocess.run(["appstreamcli", "validate", "--pedantic",
                               str(PACKAGING / f"{APP_ID}.metainfo.xml")],
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertEqual(re.findall(r"^[EWIP]: .*", done.stdout, re.M), [])

    def test_appstream_metadata_names_the_desktop_file_the_version_and_no_address(self):
        path = PACKAGING / f"{APP_ID}.metainfo.xml"
        root = ET.parse(path).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertTrue((PACKAGING / f"{APP_ID}.desktop").is_file())
        self.assertEqual(root.find("releases/release").get("version"),
                         os.environ["PELORANE_VERSION"])
        # The project has no address yet: no homepage, and no screenshot, which needs one.
        self.assertEqual(root.findall("url") + root.findall("screenshots"), [])
        self.assertNotIn("://", path.read_text())

    def test_screenshots_are_small_pngs_shown_in_the_readme(self):
        readme = (SOURCE / "README.md").read_text()
        shots = sorted((SOURCE / "docs" / "screenshots").glob("*.png"))
        self.assertEqual([p.name for p in shots],
                         ["menu-client.png", "monde.png", "question-recharger.png"])
        for shot in shots:
            with self.subTest(shot=shot.name):
                self.assertEqual(shot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
                self.assertLess(shot.stat().st_size, 200 * 1024)
                self.assertIn(f"](docs/screenshots/{shot.name})", readme)

    def test_desktop_file_is_valid(self):
        done = subprocess.run(["desktop-file-validate", str(PACKAGING / f"{APP_ID}.desktop")],
                              capture_output=True, text=True, check=False)
        self.assertEqual((done.returncode, done.stdout), (0, ""))

    def test_desktop_file_speaks_english_by_default_and_french_in_french(self):
        # As the AppStream metadata does: what the desktop shows of the program is in the
        # user's language, English for anyone without a translation.
        desktop = entry(PACKAGING / f"{APP_ID}.desktop", "Desktop Entry")
        root = ET.parse(PACKAGING / f"{APP_ID}.metainfo.xml").getroot()
        summaries = {s.get("{http://www.w3.org/XML/1998/namespace}lang"): s.text
                     for s in root.findall("summary")}
        self.assertEqual((desktop["Comment"], desktop["Comment[fr]"]),
                         (summaries[None], summaries["fr"]))
        self.assertEqual((desktop["GenericName"], desktop["GenericName[fr]"]),
                         ("VRML viewer", "Visionneuse VRML"))
        self.assertIn("world", desktop["Keywords"].split(";"))
        self.assertIn("monde", desktop["Keywords[fr]"].split(";"))
        self.assertEqual([key for key in desktop if key.endswith("[en]")], [])

    def test_vrml_type_keeps_the_systems_icon_and_description(self):
        # Pelorane claims the type; it does not restyle it for every other application.
        system = next(t for t in ET.parse(SYSTEM_MIME).getroot()
                      if t.get("type") == "model/vrml")
        with tempfile.TemporaryDirectory(prefix="pelorane-mime-") as tmp:
            database = mime_database(tmp)
            icons = (database / "icons").read_text().splitlines()
            generic = (database / "generic-icons").read_text().splitlines()
            built = ET.parse(database / "model" / "vrml.xml").getroot()
        self.assertEqual([line for line in icons if line.startswith("model/vrml:")], [])
        self.assertIn("model/vrml:" + system.find(f"{MIME}generic-icon").get("name"), generic)
        self.assertEqual(comments(built), comments(system))

    def test_thumbnailer_draws_every_world_name(self):
        thumbnailer = entry(PACKAGING / "pelorane.thumbnailer", "Thumbnailer Entry")
        self.assertEqual(thumbnailer["Exec"], "pelorane-thumbnailer -s %s %i %o")
        self.assertEqual(thumbnailer["TryExec"], "pelorane-thumbnailer")
        desktop = entry(PACKAGING / f"{APP_ID}.desktop", "Desktop Entry")
        with tempfile.TemporaryDirectory(prefix="pelorane-mime-") as tmp:
            globs = {}
            for line in (mime_database(tmp) / "globs2").read_text().splitlines():
                if not line.startswith("#"):
                    _, kind, pattern = line.split(":")[:3]
                    globs.setdefault(pattern, kind)  # the first line, of highest weight, wins
        declared = ET.parse(PACKAGING / "pelorane-mime.xml").getroot()
        self.assertEqual(sorted(g.get("pattern") for g in declared.iter(f"{MIME}glob")),
                         sorted(WORLD_NAMES))
        for pattern in WORLD_NAMES:
            with self.subTest(pattern=pattern):
                self.assertIn(globs[pattern], mime_types(thumbnailer["MimeType"]))
                self.assertIn(globs[pattern], mime_types(desktop["MimeType"]))


if __name__ == "__main__":
    unittest.main()
