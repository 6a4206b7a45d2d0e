"""A minimal XDND drag source, so end-to-end tests can drop files on a real window.

It speaks the source side of the X drag-and-drop protocol through libX11 (ctypes): it enters
the target window with the type text/uri-list, moves to one point of it, and drops there when
the target accepts, serving the selection the target reads the names from. The work runs in a
thread with its own X connection, because a target may keep the drop open (a modal message box
in its drop handler) long after it has read the data.
"""

import ctypes
import ctypes.util
import threading
import time

_CLIENT_MESSAGE = 33
_SELECTION_REQUEST = 30
_CURRENT_TIME = 0
_XDND_VERSION = 5


class _ClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_char * 20), ("s", ctypes.c_short * 10), ("l", ctypes.c_long * 5)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", _ClientMessageData),
    ]


class _SelectionRequest(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("owner", ctypes.c_ulong),
        ("requestor", ctypes.c_ulong),
        ("selection", ctypes.c_ulong),
        ("target", ctypes.c_ulong),
        ("property", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
    ]


class _Selection(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("requestor", ctypes.c_ulong),
        ("selection", ctypes.c_ulong),
        ("target", ctypes.c_ulong),
        ("property", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
    ]


class _Event(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("xclient", _ClientMessage),
        ("xselectionrequest", _SelectionRequest),
        ("xselection", _Selection),
        ("pad", ctypes.c_long * 24),
    ]


def _load_xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XCreateSimpleWindow.restype = ctypes.c_ulong
    lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [
        ctypes.c_uint
    ] * 3 + [ctypes.c_ulong] * 2
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    lib.XChangeProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.c_char_p, ctypes.c_int,
    ]
    lib.XTranslateCoordinates.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


class Drop:
    """One drag from a source window of ours to `target` at the point (x, y) of that window.

    start() returns whether the target accepted the drag; when it did, the names were dropped and
    the selection is served until the target reports the drop finished or close() is called.
    """

    def __init__(self, display_name, target, uris, x, y, timeout=20.0):
        self._x11 = _load_xlib()
        self._display_name = display_name.encode()
        self._target = target
        self._payload = "".join(uri + "\r\n" for uri in uris).encode()
        self._point = (x, y)
        self._timeout = timeout
        self._answered = threading.Event()
        self._stop = threading.Event()
        self.accepted = False
        self.served = threading.Event()
        self.finished = threading.Event()
        self.error = None
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        if not self._answered.wait(self._timeout):
            self.close()
            raise TimeoutError("the drop target never answered the drag")
        if self.error:
            raise RuntimeError(self.error)
        return self.accepted

    def close(self, timeout=5.0):
        self._stop.set()
        self._thread.join(timeout)

    # The rest runs on the drop's own thread, which alone uses its X connection.

    def _run(self):
        x11 = self._x11
        dpy = x11.XOpenDisplay(self._display_name)
        if not dpy:
            self.error = "cannot open the X display"
            self._answered.set()
            return
        try:
            self._converse(x11, dpy)
        except Exception as exc:  # reported to the test through start()
            self.error = repr(exc)
        finally:
            self._answered.set()
            x11.XCloseDisplay(dpy)

    def _atom(self, name):
        return self._x11.XInternAtom(self._dpy, name.encode(), 0)

    def _converse(self, x11, dpy):
        self._dpy = dpy
        root = x11.XDefaultRootWindow(dpy)
        source = x11.XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0)
        self._source = source
        uri_list = self._atom("text/uri-list")
        x11.XSetSelectionOwner(dpy, self._atom("XdndSelection"), source, _CURRENT_TIME)
        root_x, root_y = self._root_point(x11, dpy, root)
        self._send("XdndEnter", [source, _XDND_VERSION << 24, uri_list, 0, 0])
        self._send(
            "XdndPosition",
            [source, 0, (root_x << 16) | root_y, _CURRENT_TIME, self._atom("XdndActionCopy")],
        )
        deadline = time.monotonic() + self._timeout
        while not self._stop.is_set() and time.monotonic() < deadline:
            if not x11.XPending(dpy):
                time.sleep(0.01)
                continue
            event = _Event()
            x11.XNextEvent(dpy, ctypes.byref(event))
            if event.type == _CLIENT_MESSAGE and self._on_message(event.xclient):
                break
            if event.type == _SELECTION_REQUEST:
                self._serve(event.xselectionrequest, uri_list)
        x11.XDestroyWindow(dpy, source)
        x11.XFlush(dpy)

    def _root_point(self, x11, dpy, root):
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x, y = self._point
        x11.XTranslateCoordinates(
            dpy, self._target, root, x, y, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child)
        )
        return rx.value, ry.value

    def _on_message(self, message):
        """Handles the target's answers; returns True when the conversation is over."""
        if message.message_type == self._atom("XdndStatus") and not self._answered.is_set():
            self.accepted = bool(message.data.l[1] & 1)
            if self.accepted:
                self._send("XdndDrop", [self._source, 0, _CURRENT_TIME, 0, 0])
            else:
                self._send("XdndLeave", [self._source, 0, 0, 0, 0])
            self._answered.set()
            return not self.accepted
        if message.message_type == self._atom("XdndFinished"):
            self.finished.set()
            return True
        return False

    def _serve(self, request, uri_list):
        x11, dpy = self._x11, self._dpy
        reply = _Event()
        reply.xselection.type = 31  # SelectionNotify
        reply.xselection.requestor = request.requestor
        reply.xselection.selection = request.selection
        reply.xselection.target = request.target
        reply.xselection.time = request.time
        reply.xselection.property = 0
        if request.target == uri_list and request.property:
            x11.XChangeProperty(
                dpy, request.requestor, request.property, uri_list, 8, 0, self._payload,
                len(self._payload),
            )
            reply.xselection.property = request.property
            self.served.set()
        x11.XSendEvent(dpy, request.requestor, 0, 0, ctypes.byref(reply))
        x11.XFlush(dpy)

    def _send(self, name, values):
        x11, dpy = self._x11, self._dpy
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = self._target
        event.xclient.message_type = self._atom(name)
        event.xclient.format = 32
        for index, value in enumerate(values):
            event.xclient.data.l[index] = value
        x11.XSendEvent(dpy, self._target, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
