"""The manual pages, in English and in French: clean for groff's warnings, rendered by man, with
the sections of a Debian manual page, each language hyphenated by its own rules, and in step
with what the programs accept."""

import os
import pathlib
import re
import subprocess
import unittest

MAN = pathlib.Path(os.environ["PELORANE_SOURCE_DIR"]) / "packaging" / "man"
BIN = os.environ["PELORANE_BIN"]
THUMBNAILER = os.environ["PELORANE_THUMBNAILER"]

SECTIONS = {
    "en": ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "SEE ALSO"],
    "fr": ["NOM", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FICHIERS", "VOIR AUSSI"],
}
# (language, page): its own sections besides the common ones, and phrases it must hold.
PAGES = {
    ("en", "pelorane.1"): (["ENVIRONMENT"],
                           ["pelorane [WORLD [CLIENT]]", "--help", "--version", "PELORANE_CLASSES",
                            "VRML.INI", "1 Cosmo Player", "2 Cortona", "3 Blaxxun", "4 Pivoron",
                            "in French", "pelorane-thumbnailer(1)"]),
    ("fr", "pelorane.1"): (["ENVIRONNEMENT"],
                           ["pelorane [MONDE [CLIENT]]", "--help", "--version", "PELORANE_CLASSES",
                            "VRML.INI", "1 Cosmo Player", "2 Cortona", "3 Blaxxun", "4 Pivoron",
                            "pelorane-thumbnailer(1)"]),
    ("en", "pelorane-thumbnailer.1"): (["EXIT STATUS"],
                                       ["pelorane-thumbnailer [-s SIZE] WORLD IMAGE.png",
                                        "pelorane-thumbnailer --help | --version",
                                        "pelorane.thumbnailer", "sandbox", "pelorane(1)"]),
    ("fr", "pelorane-thumbnailer.1"): (["CODE DE RETOUR"],
                                       ["pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png",
                                        "pelorane-thumbnailer --help | --version",
                                        "pelorane.thumbnailer", "bac à sable", "pelorane(1)"]),
}
# groff's name for each language's hyphenation patterns.
HYPHENATION = {"en": "us", "fr": "fr"}


def page_path(language, page):
    return MAN / language / page


def render(language, page):
    env = dict(os.environ, MANWIDTH="200", LANG="C.UTF-8", MAN_KEEP_FORMATTING="")
    return subprocess.run(["man", "--warnings", "-l", str(page_path(language, page))], env=env,
                          capture_output=True, text=True, check=False)


class ManPagesTest(unittest.TestCase):
    def test_both_languages_have_both_pages(self):
        self.assertEqual(sorted(p.relative_to(MAN).as_posix() for p in MAN.glob("*/*")),
                         sorted(f"{language}/{page}" for language, page in PAGES))

    def test_groff_finds_nothing_to_warn_about(self):
        for language, page in PAGES:
            with self.subTest(language=language, page=page):
                done = subprocess.run(["groff", "-ww", "-z", "-k", "-man",
                                       str(page_path(language, page))],
                                      capture_output=True, text=True, check=False)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))

    def test_each_language_is_hyphenated_by_its_own_rules(self):
        # The page is read, then groff tells which hyphenation patterns are in force.
        for language, page in PAGES:
            with self.subTest(language=language, page=page):
                done = subprocess.run(["groff", "-z", "-k", "-man", str(page_path(language, page)),
                                       "-"], input=".tm hla=\\n[.hla]\n", capture_output=True,
                                      text=True, check=False)
                self.assertEqual(done.stderr.strip(), f"hla={HYPHENATION[language]}")

    def test_man_renders_the_sections_and_the_essentials(self):
        for (language, page), (sections, phrases) in PAGES.items():
            with self.subTest(language=language, page=page):
                done = render(language, page)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                headings = [line for line in done.stdout.splitlines()
                            if line and not line[0].isspace()]
                for section in SECTIONS[language] + sections:
                    self.assertIn(section, headings)
                text = " ".join(done.stdout.split())
                for phrase in phrases:
                    self.assertIn(phrase, text)

    def test_every_option_of_the_help_is_documented(self):
        for program, page, expected in ((BIN, "pelorane.1", {"--help", "--version"}),
                                        (THUMBNAILER, "pelorane-thumbnailer.1",
                                         {"--help", "--version", "-s"})):
            usage = subprocess.run([program, "--help"], capture_output=True, text=True,
                                   check=True).stdout
            options = {word.strip("[]") for word in usage.split() if word.startswith(("-", "[-"))}
            self.assertEqual(options, expected)
            for language in SECTIONS:
                with self.subTest(page=page, language=language):
                    text = render(language, page).stdout
                    for option in options:
                        self.assertRegex(text, rf"(?m)^\s+{re.escape(option)}\b",
                                         "an entry of its own")


if __name__ == "__main__":
    unittest.main()
