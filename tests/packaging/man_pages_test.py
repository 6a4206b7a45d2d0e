"""The manual pages: clean for groff's warnings, rendered by man, with the sections of a
Debian manual page, and in step with what the programs accept."""

import os
import pathlib
import re
import subprocess
import unittest

PACKAGING = pathlib.Path(os.environ["PELORANE_SOURCE_DIR"]) / "packaging"
BIN = os.environ["PELORANE_BIN"]
THUMBNAILER = os.environ["PELORANE_THUMBNAILER"]

COMMON_SECTIONS = ["NOM", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FICHIERS", "VOIR AUSSI"]
PAGES = {
    "pelorane.1": (COMMON_SECTIONS + ["ENVIRONNEMENT"],
                   ["pelorane [MONDE [CLIENT]]", "--help", "--version", "PELORANE_CLASSES",
                    "VRML.INI", "1 Cosmo Player", "2 Cortona", "3 Blaxxun", "4 Pivoron",
                    "pelorane-thumbnailer(1)"]),
    "pelorane-thumbnailer.1": (COMMON_SECTIONS + ["CODE DE RETOUR"],
                               ["pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png",
                                "pelorane-thumbnailer --help | --version",
                                "pelorane.thumbnailer", "pelorane(1)"]),
}


def render(page):
    env = dict(os.environ, MANWIDTH="200", LANG="C.UTF-8", MAN_KEEP_FORMATTING="")
    return subprocess.run(["man", "--warnings", "-l", str(PACKAGING / page)], env=env,
                          capture_output=True, text=True, check=False)


class ManPagesTest(unittest.TestCase):
    def test_groff_finds_nothing_to_warn_about(self):
        for page in PAGES:
            with self.subTest(page=page):
                done = subprocess.run(["groff", "-ww", "-z", "-k", "-man", str(PACKAGING / page)],
                                      capture_output=True, text=True, check=False)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))

    def test_man_renders_the_sections_and_the_essentials(self):
        for page, (sections, phrases) in PAGES.items():
            with self.subTest(page=page):
                done = render(page)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                headings = [line for line in done.stdout.splitlines()
                            if line and not line[0].isspace()]
                for section in sections:
                    self.assertIn(section, headings)
                text = " ".join(done.stdout.split())
                for phrase in phrases:
                    self.assertIn(phrase, text)

    def test_every_option_of_the_help_is_documented(self):
        for program, page, expected in ((BIN, "pelorane.1", {"--help", "--version"}),
                                        (THUMBNAILER, "pelorane-thumbnailer.1",
                                         {"--help", "--version", "-s"})):
            with self.subTest(page=page):
                usage = subprocess.run([program, "--help"], capture_output=True, text=True,
                                       check=True).stdout
                options = {word.strip("[]") for word in usage.split() if word.startswith(("-", "[-"))}
                self.assertEqual(options, expected)
                text = render(page).stdout
                for option in options:
                    self.assertRegex(text, rf"(?m)^\s+{re.escape(option)}\b", "an entry of its own")


if __name__ == "__main__":
    unittest.main()
