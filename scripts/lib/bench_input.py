"""What scripts/bench does on its X display as a user would: the top-level windows shown, the
pointer moved and its buttons pressed, keys typed, and the windows mapped meanwhile; through
Xlib and the XTest extension with ctypes, so that one event costs no program start."""
import ctypes
import time

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                    ctypes.c_ulong]

_IS_VIEWABLE = 2
_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_REVERT_TO_PARENT = 2


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(_WindowAttributes)]


class Display:
    def __init__(self, name):
        self._display = _x11.XOpenDisplay(name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {name}")
        self._root = _x11.XDefaultRootWindow(self._display)
        # A second connection hears the windows mapped, so waiting for one never eats the
        # events of the first.
        self._watch = _x11.XOpenDisplay(name.encode())
        _x11.XSelectInput(self._watch, self._root, _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self._watch, 0)

    def close(self):
        _x11.XCloseDisplay(self._watch)
        _x11.XCloseDisplay(self._display)

    def shown_windows(self):
        """The viewable top-level windows: id -> (x, y, width, height, override_redirect)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self._display, self._root, ctypes.byref(root),
                               ctypes.byref(parent), ctypes.byref(children),
                               ctypes.byref(count)):
            return {}
        found = {}
        for index in range(count.value):
            window = children[index]
            attributes = _WindowAttributes()
            if (_x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes))
                    and attributes.map_state == _IS_VIEWABLE):
                found[window] = (attributes.x, attributes.y, attributes.width,
                                 attributes.height, bool(attributes.override_redirect))
        if children:
            _x11.XFree(children)
        return found

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self._display, -1, int(x), int(y), 0)
        _x11.XFlush(self._display)

    def button(self, number, down):
        _xtst.XTestFakeButtonEvent(self._display, number, 1 if down else 0, 0)
        _x11.XFlush(self._display)

    def focus(self, window):
        _x11.XSetInputFocus(self._display, window, _REVERT_TO_PARENT, 0)
        _x11.XSync(self._display, 0)

    def keys(self, *names):
        """Presses the keys named (Xlib names: Alt_L, f, Escape) together, then lets them go."""
        codes = [_x11.XKeysymToKeycode(self._display, _x11.XStringToKeysym(name.encode()))
                 for name in names]
        for code in codes:
            _xtst.XTestFakeKeyEvent(self._display, code, 1, 0)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(self._display, code, 0, 0)
        _x11.XFlush(self._display)

    def forget_maps(self):
        event = ctypes.create_string_buffer(192)
        while _x11.XPending(self._watch):
            _x11.XNextEvent(self._watch, event)

    def wait_map(self, timeout):
        """Seconds until a window is mapped, or None after `timeout` seconds."""
        start = time.monotonic()
        event = ctypes.create_string_buffer(192)
        while time.monotonic() - start < timeout:
            while _x11.XPending(self._watch):
                _x11.XNextEvent(self._watch, event)
                if ctypes.c_int.from_buffer(event).value == _MAP_NOTIFY:
                    return time.monotonic() - start
            time.sleep(0.002)
        return None
