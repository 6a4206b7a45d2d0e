"""Queries and input on a test's X display through the X11 tools: xdotool, xprop, xwininfo,
xclip, ImageMagick's import, and the drag source of xdnd.py."""

import pathlib
import re
import subprocess

import xdnd
from display import SCREEN, TIMEOUT, Display, wait_for


class X11Display(Display):
    """The windows on the display, their properties, the keyboard, the clipboard and drops.
    The subclass sets `_drops` (a list) before the first drop."""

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

    def type(self, text, delay=20):
        """Types `text` into the focused window, `delay` milliseconds between keys."""
        self._run("xdotool", "type", "--delay", str(delay), text, check=True)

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

    def title_glyphs(self, window):
        """The caption as the window manager drew it in the title bar of `window`: the light
        pixels between the icon and the buttons, as rows of '#' and '.'. Two windows
        showing the same caption whole give the same glyphs; a caption cut short gives fewer."""
        x, y, width, _ = self.geometry(window)
        left, right, top, _ = self.frame_extents(window)
        framed = left + width + right
        raw = subprocess.run(["import", "-window", "root", "-crop",
                              f"{framed}x{top}+{x - left}+{y - top}", "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, timeout=TIMEOUT,
                             check=True).stdout

        def light(row, column):
            start = (row * framed + column) * 3
            return min(raw[start:start + 3]) > 200

        # The icon takes about the title bar's height at the left, the three buttons about
        # three times that at the right.
        columns = [c for c in range(2 * top, framed - 4 * top)
                   if any(light(row, c) for row in range(top))]
        if not columns:
            return []
        rows = ["".join("#" if light(row, c) else "." for c in range(columns[0], columns[-1] + 1))
                for row in range(top)]
        return [row for row in rows if "#" in row]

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
