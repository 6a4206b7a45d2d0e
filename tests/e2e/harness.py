"""End-to-end harness: the real pelorane binary on a virtual X display of its own.

Each test opens a Desktop: a private Xvfb (so tests run in parallel), optionally the openbox
window manager (needed for activation, maximising and window frames), and a temporary folder
holding a private copy of the binary (so VRML.INI beside it belongs to the test) and of the
viewer module it loads, the class registrations, the worlds and the logs. Everything is stopped
and removed when the Desktop closes, also on failure; the viewer's output is printed then, and a
sanitizer report in it fails the test.

    from harness import Desktop

    with Desktop() as desk:
        desk.register("cosmo", "blaxxun")      # installed clients served by the test control
        world = desk.world("maison.wrl")        # a small world file in the temporary folder
        viewer = desk.start(world, "3", cwd=desk.folder("elsewhere"))
        main = viewer.main_window()             # waits until it is shown
        desk.wait_for(lambda: desk.title(main) == "maison.wrl - Pelorane", "retitled")
        desk.key("alt+f", "q", window=main)     # Fichier > Quitter
        viewer.wait_exit()
        assert desk.read_ini() == b"3\\r\\n"

CTest sets PELORANE_BIN (the viewer), PELORANE_TESTCONTROL (the test control component),
PELORANE_SOURCE_DIR (the source tree, for its samples) and PELORANE_BUILD_CLASSES (the build's
registration folder of our client component; pass it as PELORANE_CLASSES in start()'s env to run
the real component instead of the test control). PELORANE_E2E_KEEP=1 keeps the temporary folder
for a look afterwards; PELORANE_E2E_TIMEOUT changes the 30 s any single wait may take.

The window manager closes the active window on alt+F4, as its close box would. CLIENTS maps
cosmo, cortona, blaxxun and pivoron to their number, menu access key, probe key and class id;
source_value() tells what a client's control is given for a world name.

created() and destroyed() give the journal's events of a client's control.

Desktop: folder(), world(), register(), write_ini(), read_ini(), protect_bin(), user_ini_path(),
start(), other_window(), and from x11.py windows(), title(), window_types(), prop(), net_state(),
frame_extents(), geometry(), screen_size(), key(), type(), activate(), active_window(),
clipboard(), box_text(), title_glyphs(), screenshot(), drop(), wait_for(), describe(); display.py starts and
stops the display itself.
Viewer: main_window(), dialog(), dialogs(), journal(), wait_journal(), wait_exit(), running(),
and the menu commands quit(), choose_client(), toggle_full_screen(), about().
"""

import faulthandler
import os
import pathlib
import pwd
import re
import shutil
import subprocess
import sys
import tempfile

# Tests import these from here too.
from display import SCREEN, TIMEOUT, wait_for  # noqa: F401 pylint: disable=unused-import
from x11 import X11Display

# A test file that hangs prints where each thread stands and ends, just before CTest would end
# it in silence (its TIMEOUT, 600 s, in CMakeLists.txt).
faulthandler.dump_traceback_later(570, exit=True)


class Client:
    def __init__(self, number, menu_key, probe_key, class_id):
        self.number = number
        self.menu_key = menu_key  # the access key of its item in the Client menu
        self.probe_key = probe_key
        self.class_id = class_id


CLIENTS = {
    "cosmo": Client(1, "p", "{06646724-bcf3-11d0-9518-00c04fc2dd79}",
                    "{06646724-BCF3-11D0-9518-00C04FC2DD79}"),
    "cortona": Client(2, "c", "{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}",
                      "{86A88967-7A20-11D2-8EDA-00600818EDB1}"),
    "blaxxun": Client(3, "b", "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}",
                      "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}"),
    "pivoron": Client(4, "v", "{06646725-BCF3-11D0-9518-00C04FC2DD79}",
                      "{332F83AF-3367-45C8-819F-9F7AE87410F8}"),
}


def source_value(client, world, cwd=None):
    """What the viewer puts into the control of `client` for the world name `world`: the name
    as given, or for Cortona "file://" and the name made absolute against `cwd`."""
    if client != "cortona":
        return str(world)
    return "file://" + os.path.normpath(os.path.join(cwd or os.getcwd(), str(world)))


def created(name):
    """The journal's event of a control of client `name` made."""
    return ("create", CLIENTS[name].class_id)


def destroyed(name):
    """The journal's event of a control of client `name` destroyed."""
    return ("destroy", CLIENTS[name].class_id)


_SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")


def _required_env(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} must name a file (CTest sets it)")
    return value


class Viewer:
    """One run of the copied binary on the Desktop."""

    def __init__(self, desk, process, journal, log_out, log_err):
        self.desk = desk
        self.process = process
        self.journal_path = journal
        self.log_out = log_out
        self.log_err = log_err

    def running(self):
        return self.process.poll() is None

    def _windows(self, kind, title):
        pattern = re.compile(title) if title is not None else None
        found = []
        for window in self.desk.windows(self.process.pid):
            types = self.desk.window_types(window)
            if kind not in types or (kind == "NORMAL" and "DIALOG" in types):
                continue
            if pattern and not pattern.fullmatch(self.desk.title(window) or ""):
                continue
            found.append(window)
        return found

    def main_window(self, timeout=TIMEOUT):
        """The shown main window (a normal top level of this process)."""
        windows = wait_for(lambda: self._alive() and self._windows("NORMAL", None),
                           "the main window", timeout)
        return windows[0]

    def dialog(self, title=None, timeout=TIMEOUT):
        """A shown dialog or message box of this process; `title` is a regular expression."""
        windows = wait_for(lambda: self._alive() and self._windows("DIALOG", title),
                           f"a dialog titled {title!r}", timeout)
        return windows[0]

    def dialogs(self, title=None):
        """The dialogs shown at this moment, without waiting."""
        return self._windows("DIALOG", title)

    # What a user does through the menu, by keyboard, on the main window.

    def quit(self):
        """Fichier > Quitter."""
        self.desk.key("alt+f", "q", window=self.main_window())

    def choose_client(self, name):
        """Client > the item of the client `name` (cosmo, cortona, blaxxun, pivoron)."""
        self.desk.key("alt+c", CLIENTS[name].menu_key, window=self.main_window())

    def toggle_full_screen(self):
        """Client > Plein écran."""
        self.desk.key("alt+c", "l", window=self.main_window())

    def about(self):
        """? > A propos ...; returns the message box, captioned with the application title.
        "?" has no access key: the menu is reached from Fichier with the arrow keys."""
        self.desk.key("alt+f", "Right", "Right", "a", window=self.main_window())
        return self.dialog(".*Pelorane")

    def _alive(self):
        if not self.running():
            raise AssertionError(f"the viewer ended with code {self.process.returncode}")
        return True

    def journal(self):
        """The test control's events as (event, argument) pairs; class ids in upper case."""
        try:
            text = self.journal_path.read_text(encoding="utf-8")
        except FileNotFoundError:
            return []
        events = []
        for line in text.splitlines():
            event, _, argument = line.partition(" ")
            if event in ("create", "destroy"):
                argument = argument.upper()
            events.append((event, argument))
        return events

    def wait_journal(self, count, timeout=TIMEOUT):
        """Waits until the journal holds at least `count` events; returns them all."""
        return wait_for(lambda: len(self.journal()) >= count and self.journal(),
                        f"{count} journal events (have {self.journal()})", timeout)

    def wait_exit(self, timeout=TIMEOUT):
        """Waits for the program to end by itself; returns its exit code."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the viewer did not end") from None

    def stop(self):
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def sanitizer_report(self):
        text = self.log_err.read_text(errors="replace") if self.log_err.exists() else ""
        return text if _SANITIZER_REPORT.search(text) else None


class Desktop(X11Display):
    """A private X display with a copy of the viewer; a context manager."""

    def __init__(self, wm=True, dpi=None):
        self.wm = wm
        self.dpi = dpi
        self.viewers = []
        self._processes = []
        self._drops = []

    # Life cycle

    def __enter__(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="pelorane-e2e-"))
        for folder in ("bin", "classes", "home", "config", "data", "cache", "runtime", "logs"):
            (self.root / folder).mkdir()
        os.chmod(self.root / "runtime", 0o700)
        # Registrations that others may write are skipped, whatever the umask of the run.
        os.chmod(self.root / "classes", 0o755)
        self.bin = self.root / "bin" / "pelorane"
        shutil.copy2(_required_env("PELORANE_BIN"), self.bin)
        # The viewer module goes where the program looks for it, beside its own file.
        program, viewer = _required_env("PELORANE_BIN"), _required_env("PELORANE_VIEWER")
        self.viewer_module = self.bin.parent / os.path.relpath(viewer, os.path.dirname(program))
        self.viewer_module.parent.mkdir(parents=True)
        shutil.copy2(viewer, self.viewer_module)
        # The test control is copied too, so a viewer run as another user can load it wherever
        # the build tree is.
        self.testcontrol = self.root / "lib" / "pelorane_testcontrol.so"
        self.testcontrol.parent.mkdir(exist_ok=True)
        shutil.copy2(_required_env("PELORANE_TESTCONTROL"), self.testcontrol)
        self._run_as = []
        try:
            self._start_display()
            if self.wm:
                self._start_window_manager()
        except BaseException:
            self._stop_all()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        failed = kind is not None
        self._stop_all()
        reports = [v.sanitizer_report() for v in self.viewers]
        reports = [r for r in reports if r]
        if failed or reports:
            self._print_logs()
        if os.environ.get("PELORANE_E2E_KEEP"):
            print(f"kept {self.root}", file=sys.stderr)
        else:
            os.chmod(self.bin.parent, 0o755)
            shutil.rmtree(self.root, ignore_errors=True)
        if reports and not failed:
            raise AssertionError("the viewer reported a sanitizer error (its log is above)")
        return False

    def _stop_all(self):
        for drop in self._drops:
            drop.close()
        for viewer in self.viewers:
            viewer.stop()
        self._stop_processes()

    # Files

    def folder(self, *parts):
        """A folder inside the test's temporary folder, created if needed."""
        target = self.root.joinpath(*parts)
        target.mkdir(parents=True, exist_ok=True)
        return target

    def world(self, name="maison.wrl", folder="worlds"):
        """Writes a small world file and returns its absolute path."""
        target = self.folder(folder) / name
        target.write_text("#VRML V2.0 utf8\nShape { geometry Box { } }\n")
        return target

    def register(self, *installed, without_class=()):
        """Writes the class registrations: the probe key of each installed client and, unless it
        is listed in `without_class`, its created class served by the test control."""
        lines = ["Windows Registry Editor Version 5.00", ""]
        for name in installed:
            client = CLIENTS[name]
            lines += [f"[HKEY_CLASSES_ROOT\\CLSID\\{client.probe_key}]", f'@="{name}"', ""]
            if name not in without_class:
                lines += [f"[HKEY_CLASSES_ROOT\\CLSID\\{client.class_id}\\InprocServer32]",
                          f'@="{self.testcontrol}"', ""]
        registration = self.root / "classes" / "clients.reg"
        registration.write_text("\r\n".join(lines))
        registration.chmod(0o644)

    def protect_bin(self):
        """Makes the executable's folder read-only for the viewer, as after a system-wide
        install. Root writes anywhere, so when we are root later viewers run as nobody, and the
        folders the viewer writes in (home, XDG folders, logs) become nobody's."""
        os.chmod(self.bin.parent, 0o555)
        if os.geteuid() != 0:
            return
        nobody = pwd.getpwnam("nobody")
        self._run_as = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                        "--clear-groups", "--"]
        os.chmod(self.root, 0o755)
        for folder in ("home", "config", "data", "cache", "runtime", "logs"):
            os.chown(self.root / folder, nobody.pw_uid, nobody.pw_gid)

    def user_ini_path(self):
        """Where VRML.INI goes when the executable's folder cannot be written."""
        return self.root / "config" / "pelorane" / "VRML.INI"

    def ini_path(self):
        return self.bin.parent / "VRML.INI"

    def write_ini(self, content):
        self.ini_path().write_bytes(content if isinstance(content, bytes) else content.encode())

    def read_ini(self):
        """The bytes of VRML.INI beside the copied binary, or None when there is none."""
        try:
            return self.ini_path().read_bytes()
        except FileNotFoundError:
            return None

    # The viewer

    def start(self, *args, cwd=None, env=None):
        """Starts the copied binary with `args`; env adds variables (PELORANE_TEST_FAIL_...)."""
        number = len(self.viewers) + 1
        journal = self.root / "logs" / f"journal-{number}.txt"
        full_env = dict(self.env, PELORANE_CLASSES=str(self.root / "classes"),
                        PELORANE_TEST_JOURNAL=str(journal))
        full_env.update(env or {})
        process = self._spawn(f"viewer-{number}", [*self._run_as, str(self.bin), *map(str, args)],
                              env=full_env, cwd=str(cwd or self.root))
        viewer = Viewer(self, process, journal, self.root / "logs" / f"viewer-{number}.out",
                        self.root / "logs" / f"viewer-{number}.err")
        self.viewers.append(viewer)
        return viewer

    def other_window(self, title="autre programme", text=None):
        """Shows a window of another program (xmessage) saying `text` (its title when None)
        and returns its id."""
        self._processes.append(self._spawn("xmessage", ["xmessage", "-title", title, text or title],
                                           env=self.env))
        return wait_for(lambda: [w for w in self._search("--onlyvisible", "--classname", "^xmessage$")
                                 if self.title(w) == title],
                        "the other program's window")[0]
