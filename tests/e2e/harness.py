"""End-to-end harness: the real pelorane binary on a virtual X display of its own.

Each test opens a Desktop: a private Xvfb (so tests run in parallel), optionally the openbox
window manager (needed for activation, maximising and window frames), and a temporary folder
holding a private copy of the binary (so VRML.INI beside it belongs to the test), the class
registrations, the worlds and the logs. Everything is stopped and removed when the Desktop
closes, also on failure; the viewer's output is printed then, and a sanitizer report in it
fails the test.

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

Desktop: folder(), world(), register(), write_ini(), read_ini(), protect_bin(), user_ini_path(),
start(), windows(), title(),
window_types(), prop(), net_state(), frame_extents(), geometry(), screen_size(), key(), type(),
activate(), active_window(), clipboard(), box_text(), screenshot(), drop(), other_window(), wait_for(), describe().
Viewer: main_window(), dialog(), dialogs(), journal(), wait_journal(), wait_exit(), running(),
and the menu commands quit(), choose_client(), toggle_full_screen(), about().
"""

import os
import pathlib
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import xdnd

TIMEOUT = float(os.environ.get("PELORANE_E2E_TIMEOUT", "30"))
SCREEN = (1280, 1024)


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


_SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:")

_OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse></mouse>
</openbox_config>
"""


def wait_for(predicate, what, timeout=TIMEOUT, interval=0.05, details=None):
    """Polls `predicate` until it returns a true value, which is returned; fails after timeout,
    saying what was awaited and, when `details` is given, what details() says was seen."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            seen = f" (seen: {details()})" if details else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for: {what}{seen}")
        time.sleep(interval)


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


class Desktop:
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
        # The test control is copied too, so a viewer run as another user can load it wherever
        # the build tree is.
        self.testcontrol = self.root / "lib" / "pelorane_testcontrol.so"
        self.testcontrol.parent.mkdir()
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
        for process in reversed(self._processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def _print_logs(self):
        for log in sorted((self.root / "logs").iterdir()):
            text = log.read_text(errors="replace")
            if text.strip():
                print(f"----- {log.name}\n{text[-8000:]}", file=sys.stderr)

    def _spawn(self, name, command, **kwargs):
        out = open(self.root / "logs" / f"{name}.out", "wb")
        err = open(self.root / "logs" / f"{name}.err", "wb")
        with out, err:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       start_new_session=True, **kwargs)
        return process

    def _start_display(self):
        read_end, write_end = os.pipe()
        try:
            process = self._spawn("xvfb", [
                "Xvfb", "-displayfd", str(write_end), "-screen", "0",
                f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset",
                *(["-dpi", str(self.dpi)] if self.dpi else []),
            ], pass_fds=(write_end,))
            self._processes.append(process)
            os.close(write_end)
            write_end = None
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it named its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env = self._base_env()

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "PELORANE_TEST_"))}
        env.update({
            "DISPLAY": self.display,
            "HOME": str(self.root / "home"),
            "XDG_CONFIG_HOME": str(self.root / "config"),
            "XDG_DATA_HOME": str(self.root / "data"),
            "XDG_CACHE_HOME": str(self.root / "cache"),
            "XDG_RUNTIME_DIR": str(self.root / "runtime"),
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "NO_AT_BRIDGE": "1",
        })
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return env

    def _start_window_manager(self):
        rc = self.root / "openbox.xml"
        rc.write_text(_OPENBOX_RC)
        self._processes.append(self._spawn(
            "openbox", ["openbox", "--sm-disable", "--config-file", str(rc)], env=self.env))
        wait_for(lambda: "window id" in self._run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "openbox to manage the display")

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

    def other_window(self, title="autre programme"):
        """Shows a window of another program (xmessage) and returns its id."""
        self._processes.append(self._spawn("xmessage", ["xmessage", "-title", title, title],
                                           env=self.env))
        return wait_for(lambda: self._search("--onlyvisible", "--name", f"^{title}$"),
                        "the other program's window")[0]

    # Windows

    def _run(self, *command, check=False, timeout=TIMEOUT):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout,
                                stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise AssertionError(f"{command} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def _search(self, *criteria):
        return [int(w) for w in self._run("xdotool", "search", *criteria).split()]

    def windows(self, pid):
        """The mapped top-level windows of the process `pid`.

        A native child window (the GL view of a client component) carries the process id too;
        with a window manager only the windows it manages (those with WM_STATE) are top levels.
        """
        found = self._search("--onlyvisible", "--pid", str(pid))
        if self.wm:
            found = [window for window in found if self._managed(window)]
        return found

    def _managed(self, window):
        return "window state" in self._run("xprop", "-notype", "-id", str(window), "WM_STATE")

    def prop(self, window, name):
        """The value of a window property as xprop prints it, or None when it is not set."""
        out = self._run("xprop", "-notype", "-id", str(window), name)
        if "=" not in out:
            return None
        return out.split("=", 1)[1].strip()

    def title(self, window):
        value = self.prop(window, "_NET_WM_NAME") or self.prop(window, "WM_NAME")
        if value is None or not value.startswith('"'):
            return None
        return re.sub(r'\\(.)', r"\1", value[1:-1])

    def window_types(self, window):
        """The set of _NET_WM_WINDOW_TYPE atoms, without their prefix (NORMAL, DIALOG, ...)."""
        value = self.prop(window, "_NET_WM_WINDOW_TYPE") or ""
        return {atom.strip().replace("_NET_WM_WINDOW_TYPE_", "") for atom in value.split(",")}

    def net_state(self, window):
        """The set of _NET_WM_STATE atoms, without their prefix (MAXIMIZED_VERT, ...)."""
        value = self.prop(window, "_NET_WM_STATE") or ""
        return {atom.strip().replace("_NET_WM_STATE_", "") for atom in value.split(",") if atom.strip()}

    def frame_extents(self, window):
        """(left, right, top, bottom) of the window manager's frame; zeros when unframed."""
        value = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in value.split(",")) if value else (0, 0, 0, 0)

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        out = self._run("xwininfo", "-id", str(window))
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(values[key]) for key in keys)

    def screen_size(self):
        return SCREEN

    def active_window(self):
        out = self._run("xdotool", "getactivewindow").strip()
        return int(out) if out else None

    def activate(self, window):
        """Makes `window` the active window (through the window manager when there is one).
        When the program answers with a window of its own, such as a modal box that takes the
        focus, that one counts too."""
        if self.wm:
            self._run("xdotool", "windowactivate", str(window), check=True)
            owner = self.prop(window, "_NET_WM_PID")
            wait_for(lambda: (active := self.active_window()) == window
                     or (active and self.prop(active, "_NET_WM_PID") == owner),
                     f"window {window} to be active")
        else:
            self._run("xdotool", "windowfocus", "--sync", str(window), check=True)

    def key(self, *keys, window=None):
        """Presses keys (xdotool names: alt+f, Escape, Return, ctrl+o), after activating window."""
        if window is not None and (not self.wm or self.active_window() != window):
            self.activate(window)
        self._run("xdotool", "key", "--clearmodifiers", "--delay", "60", *keys, check=True)

    def type(self, text):
        self._run("xdotool", "type", "--delay", "20", text, check=True)

    def clipboard(self):
        """The text of the clipboard, or None when nobody offers one."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                env=self.env, capture_output=True, timeout=TIMEOUT)
        return result.stdout.decode() if result.returncode == 0 else None

    def box_text(self, box):
        """The lines of the text a message box puts on the clipboard when Ctrl+C is pressed in
        it (line ends and blank lines dropped)."""
        sentinel = "pelorane-e2e: nothing copied yet"
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=sentinel.encode(),
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=TIMEOUT, check=True)
        self.key("ctrl+c", window=box)
        text = wait_for(lambda: (copied := self.clipboard()) not in (None, sentinel) and copied,
                        "the message box's text on the clipboard")
        return [line for line in text.splitlines() if line.strip()]

    def screenshot(self, window, target):
        self._run("import", "-window", str(window), str(target), check=True)
        return target

    def drop(self, window, *paths, uris=None):
        """Drags file names (or raw `uris`) onto the middle of `window`'s client area and drops
        them there. Returns whether the window accepted the drag."""
        uris = uris or [pathlib.Path(p).absolute().as_uri() for p in paths]
        _, _, width, height = self.geometry(window)
        drop = xdnd.Drop(self.display, window, uris, width // 2, height // 2, TIMEOUT)
        self._drops.append(drop)
        return drop.start()

    def last_drop_finished(self, timeout=TIMEOUT):
        """Whether the window told the source of the last drag that the drop is over."""
        return self._drops[-1].finished.wait(timeout)

    def wait_for(self, predicate, what, timeout=TIMEOUT, details=None):
        return wait_for(predicate, what, timeout, details=details)

    def describe(self, window):
        """The window's title, window manager states, frame and geometry, for failure messages."""
        return (f"window {window} {self.title(window)!r} states {sorted(self.net_state(window))} "
                f"frame {self.frame_extents(window)} geometry {self.geometry(window)}")
