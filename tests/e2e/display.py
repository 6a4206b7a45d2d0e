"""The private X display of one end-to-end test: its own Xvfb (so tests run in parallel),
optionally the openbox window manager, and the processes started on it, each with its output in
the logs folder. harness.Desktop builds on it."""

import os
import signal
import subprocess
import sys
import time

TIMEOUT = float(os.environ.get("PELORANE_E2E_TIMEOUT", "30"))
SCREEN = (1280, 1024)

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


class Display:
    """Starts and stops the display. The subclass sets `root` (a folder with a logs folder),
    `wm` (start openbox), `dpi` (or None) and `_processes` (a list) before starting it."""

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

    def _stop_processes(self):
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

    def _run(self, *command, check=False, timeout=TIMEOUT):
        result = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout,
                                stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise AssertionError(f"{command} failed: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")
