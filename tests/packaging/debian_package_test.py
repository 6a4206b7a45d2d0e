"""The Debian package CPack makes: its files, lintian's verdict, its dependencies on this system,
and the installed programs run from a throw-away root where `dpkg -x` unpacked it."""

import gzip
import json
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

BUILD = pathlib.Path(os.environ["PELORANE_BUILD_DIR"])
VERSION = os.environ["PELORANE_VERSION"]
# The sanitizers' and the debugger's builds are never shipped, and are not built as Debian builds.
HARDENED = os.environ.get("PELORANE_HARDENED") == "ON"

EXPECTED_FILES = [
    "usr/bin/pelorane",
    "usr/bin/pelorane-thumbnailer",
    "usr/share/applications/org.pelorane.pelorane.desktop",
    "usr/share/metainfo/org.pelorane.pelorane.metainfo.xml",
    "usr/share/mime/packages/pelorane.xml",
    "usr/share/thumbnailers/pelorane.thumbnailer",
    "usr/share/man/man1/pelorane.1.gz",
    "usr/share/man/man1/pelorane-thumbnailer.1.gz",
    "usr/share/man/fr/man1/pelorane.1.gz",
    "usr/share/man/fr/man1/pelorane-thumbnailer.1.gz",
    "usr/share/doc/pelorane/copyright",
    "usr/share/doc/pelorane/changelog.gz",
    "usr/share/pelorane/classes/pelorane-coin.reg",
    "usr/share/pelorane/samples/maison.wrl",
    "usr/share/icons/hicolor/scalable/apps/pelorane.svg",
    "usr/share/icons/hicolor/48x48/apps/pelorane.png",
    "usr/share/icons/hicolor/64x64/apps/pelorane.png",
    "usr/share/icons/hicolor/128x128/apps/pelorane.png",
    "usr/share/icons/hicolor/256x256/apps/pelorane.png",
]


# Whoever builds the package is its maintainer; the test names one, in Debian's way.
PACKAGER = "Paquet d'essai <essai@pelorane.invalid>"


def cpack(out, env):
    return subprocess.run(["cpack", "-G", "DEB", "-B", str(out),
                           "--config", str(BUILD / "CPackConfig.cmake")],
                          capture_output=True, text=True, cwd=BUILD, env=env, check=False)


def without_identity(home):
    """The environment with no packager named, neither Debian's way nor git's."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DEBFULLNAME", "DEBEMAIL") and not k.startswith("GIT_")}
    env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), GIT_CONFIG_NOSYSTEM="1")
    return env


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="pelorane-deb-")
        cls.tmp = pathlib.Path(cls._tmp.name)
        made = cpack(cls.tmp / "out", dict(without_identity(cls.tmp), DEBEMAIL=PACKAGER))
        assert made.returncode == 0, made.stdout + made.stderr
        cls.deb = next((cls.tmp / "out").glob("pelorane_*.deb"))
        cls.root = cls.tmp / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", str(self.deb), name], capture_output=True,
                              text=True, check=True).stdout.strip()

    def installed_env(self):
        home = self.tmp / "home"
        home.mkdir(exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "PELORANE_CLASSES", "QT_QPA_PLATFORM")}
        # Only the unpacked root's registrations, never a system-wide installation's.
        env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_DATA_HOME=str(home / ".local/share"), XDG_DATA_DIRS=str(home / "none"))
        return env

    def test_name_version_and_files(self):
        self.assertEqual(self.deb.name, f"pelorane_{VERSION}_amd64.deb")
        self.assertEqual(self.field("Version"), VERSION)
        listing = subprocess.run(["dpkg-deb", "-c", str(self.deb)], capture_output=True,
                                 text=True, check=True).stdout
        files = {line.split()[-1].removeprefix("./") for line in listing.splitlines()}
        for path in EXPECTED_FILES:
            self.assertIn(path, files)
        self.assertTrue(any(re.fullmatch(r"usr/lib/.*pelorane/components/libpelorane_coin\.so", f)
                            for f in files))
        owners = {tuple(line.split()[1].split("/")) for line in listing.splitlines()}
        self.assertEqual(owners, {("root", "root")})

    def test_maintainer_is_whoever_builds_it_and_no_address_is_made_up(self):
        self.assertEqual(self.field("Maintainer"), PACKAGER)
        self.assertEqual(self.field("Homepage"), "")
        changelog = gzip.decompress(
            (self.root / "usr/share/doc/pelorane/changelog.gz").read_bytes()).decode()
        self.assertRegex(changelog, rf"\n -- {re.escape(PACKAGER)}  \w{{3}}, ")
        control = subprocess.run(["dpkg-deb", "-I", str(self.deb), "control"],
                                 capture_output=True, check=True).stdout
        texts = {"control": control}
        for path in self.root.rglob("*"):
            data = path.read_bytes() if path.is_file() else b""
            if path.suffix == ".gz":
                data = gzip.decompress(data)
            if not data.startswith(b"\x7fELF"):
                texts[str(path.relative_to(self.root))] = data
        for name, data in texts.items():
            self.assertNotIn(b"example.", data, name)

    def test_without_a_packager_named_cpack_says_what_to_set(self):
        home = self.tmp / "nobody"
        home.mkdir()
        done = cpack(self.tmp / "refused", without_identity(home))
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("DEBEMAIL", done.stdout + done.stderr)
        self.assertEqual(list((self.tmp / "refused").glob("*.deb")), [])

    def test_long_description_is_running_text(self):
        # One space before each line of the long description: apt shows a line with two as
        # preformatted text.
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "VRML world viewer with interchangeable clients")
        self.assertGreater(len(description), 2)
        for line in description[1:]:
            self.assertRegex(line, r"^ \S", description)

    @unittest.skipUnless(HARDENED, "a build Debian never ships")
    def test_lintian_reports_nothing_above_info_and_no_hardening_tag(self):
        # Every tag shown, down to the pedantic ones; the hardening tags are info or pedantic.
        done = subprocess.run(["lintian", "--no-cfg", "--display-info", "--pedantic",
                               "--show-overrides", str(self.deb)],
                              capture_output=True, text=True, check=False)
        findings = re.findall(r"^[EW]: .*|^\w: \S+: hardening-.*", done.stdout, re.M)
        # The one tag overridden, for the reason the override gives (see the next test).
        self.assertEqual(findings, ["O: pelorane: hardening-no-fortify-functions "
                                    "[usr/lib/pelorane/components/libpelorane_coin.so]"],
                         done.stdout + done.stderr)

    @unittest.skipUnless(HARDENED, "a build Debian never ships")
    def test_programs_and_component_are_hardened(self):
        # Immediate binding, read-only relocations, position-independent executables and
        # the stack protector, read from the files themselves.
        elves = [self.root / "usr/bin/pelorane", self.root / "usr/bin/pelorane-thumbnailer",
                 next(self.root.glob("usr/lib/**/libpelorane_coin.so"))]
        for elf in elves:
            with self.subTest(elf=elf.name):
                dynamic = subprocess.run(["readelf", "-dW", str(elf)], capture_output=True,
                                         text=True, check=True).stdout
                self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
                headers = subprocess.run(["readelf", "-lW", str(elf)], capture_output=True,
                                         text=True, check=True).stdout
                self.assertIn("GNU_RELRO", headers)
                if elf.suffix != ".so":
                    self.assertRegex(dynamic, r"\(FLAGS_1\).*\bPIE\b")
                symbols = subprocess.run(["readelf", "--dyn-syms", "-W", str(elf)],
                                         capture_output=True, text=True, check=True).stdout
                self.assertIn("__stack_chk_fail", symbols)
        # Fortified functions where the compiler can check sizes: every file of the programs
        # and the component is compiled with them.
        commands = json.loads((BUILD / "compile_commands.json").read_text())
        shipped = [c for c in commands if re.search(r"/(src|components)/", c["file"])]
        self.assertGreater(len(shipped), 50)
        for command in shipped:
            self.assertIn("-D_FORTIFY_SOURCE=2", command["command"], command["file"])
            self.assertIn("-fstack-protector-strong", command["command"], command["file"])

    def test_dependencies_are_met_on_this_system(self):
        # Runtime libraries the build itself needs: apt can install the package without
        # fetching anything that is not already here (the Depends are well formed and known).
        done = subprocess.run(["apt-get", "install", "--simulate", "--no-download", "-q",
                               str(self.deb)], capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertRegex(done.stdout, r"Inst pelorane ")
        self.assertEqual(re.findall(r"^Inst (?!pelorane ).*", done.stdout, re.M), [])

    def test_installed_commands_answer_without_a_display(self):
        program = self.root / "usr/bin/pelorane"
        version = subprocess.run([str(program), "--version"], env=self.installed_env(),
                                 capture_output=True, text=True, check=True)
        self.assertEqual(version.stdout, f"pelorane {VERSION}\n")
        usage = subprocess.run([str(program), "--help"], env=self.installed_env(),
                               capture_output=True, text=True, check=True)
        self.assertIn("pelorane [MONDE [CLIENT]]", usage.stdout)
        thumbnail = self.tmp / "maison.png"
        subprocess.run([str(self.root / "usr/bin/pelorane-thumbnailer"), "-s", "128",
                        str(self.root / "usr/share/pelorane/samples/maison.wrz"), str(thumbnail)],
                       env=self.installed_env(), check=True, timeout=60)
        self.assertEqual(thumbnail.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

    def test_installed_viewer_opens_the_installed_sample(self):
        # The program finds its registration and component beside itself in the unpacked root,
        # and the world's name reaches the window's caption once the control took it.
        script = (
            '"$0" "$1" & pid=$!; '
            'timeout 60 xdotool search --sync --name "^maison.wrl - Pelorane$" >/dev/null; '
            'found=$?; kill $pid; wait $pid; exit $found')
        done = subprocess.run(
            ["xvfb-run", "-a", "-s", "-nolisten tcp", "sh", "-c", script,
             str(self.root / "usr/bin/pelorane"),
             str(self.root / "usr/share/pelorane/samples/maison.wrl")],
            env=self.installed_env(), capture_output=True, text=True, timeout=120, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_mime_and_desktop_databases_build_from_the_installed_files(self):
        # What the shared-mime-info and desktop-file-utils triggers run after an install.
        share = self.root / "usr/share"
        subprocess.run(["update-mime-database", str(share / "mime")], check=True)
        globs = (share / "mime/globs2").read_text()
        for pattern in ("*.wrl", "*.wrz", "*.wrl.gz", "*.wrz.gz"):
            self.assertRegex(globs, rf"(?m)^\d+:model/vrml:{re.escape(pattern)}$")
        subprocess.run(["update-desktop-database", str(share / "applications")], check=True)
        cache = (share / "applications/mimeinfo.cache").read_text()
        self.assertIn("model/vrml=org.pelorane.pelorane.desktop;", cache)


if __name__ == "__main__":
    unittest.main()
