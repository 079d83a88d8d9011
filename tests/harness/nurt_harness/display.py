"""Xvfb, and looking at and closing its windows as a user would.

No window manager runs. None is needed: GTK places a centred window itself and the X
server honours it as asked; a close is the WM_DELETE_WINDOW client message a window
manager would send when the user clicks the close button, and close() sends exactly that.
Without a window manager there is no frame, so a window's geometry is its client area at
its requested place; xdotool's `windowclose` would destroy the window behind the client's
back (the program keeps running), so it is not used.
"""

import ctypes
import ctypes.util
import os
import re
import struct
import subprocess
import tempfile
import threading
import time
import zlib
from dataclasses import dataclass
from pathlib import Path

from ._proc import read_ready_line, run_tool, stop_process
from .errors import HarnessError

SCREEN = (1920, 1080)


@dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int


@dataclass(frozen=True)
class SizeHints:
    """WM_NORMAL_HINTS as (width, height) pairs; None where the client set nothing."""
    min_size: tuple | None
    max_size: tuple | None
    base_size: tuple | None
    resize_increment: tuple | None
    user_position: tuple | None
    program_position: tuple | None
    user_size: tuple | None
    program_size: tuple | None
    gravity: str | None


class Display:
    """One Xvfb server on a free display. Use as a context manager, or start()/stop()."""

    def __init__(self, screen=SCREEN, depth=24):
        self._screen = f"{screen[0]}x{screen[1]}x{depth}"
        self._proc = None
        self._ready_fd = None
        self._log = None
        self._root_id = None
        self.number = None

    def start(self, timeout=15.0):
        self.launch()
        return self.wait_ready(timeout)

    def launch(self):
        """Starts the server without waiting for it; wait_ready() then gives its display."""
        # A file, not a pipe: nobody reads the server's messages while it runs.
        self._log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        try:
            # -displayfd lets the server pick a free display and say which once it accepts
            # connections, so there is no race with other servers and no polling.
            self._proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self._screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._log)
        except FileNotFoundError as missing:
            os.close(read_end)
            raise HarnessError("Xvfb is not installed (scripts/deps installs xvfb)") from missing
        finally:
            os.close(write_end)
        self._ready_fd = read_end
        return self

    def wait_ready(self, timeout=15.0):
        try:
            self.number = int(read_ready_line(self._ready_fd, timeout, self._proc, self.server_messages,
                                              program="Xvfb", what="a display"))
        except BaseException:
            self.stop()
            raise
        os.close(self._ready_fd)
        self._ready_fd = None
        return self

    def stop(self):
        if self._ready_fd is not None:
            os.close(self._ready_fd)
            self._ready_fd = None
        if self._proc is not None:
            stop_process(self._proc)
            self._proc = None
        if self._log is not None:
            self._log.close()
            self._log = None

    def server_messages(self):
        """What Xvfb wrote to its standard error so far."""
        if self._log is None:
            return ""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def name(self):
        return f":{self.number}"

    @property
    def env(self):
        """The environment a client of this display needs (merged into os.environ)."""
        return {**os.environ, "DISPLAY": self.name}

    def tool(self, *argv, timeout=20.0):
        """Runs an X tool against this display; returns its standard output as text."""
        return run_tool(list(argv), env=self.env, timeout=timeout).decode(errors="replace")

    # -- windows ------------------------------------------------------------------------

    def top_level_windows(self):
        """Every mapped, viewable child of the root (without a WM these are the top levels)."""
        for _ in range(10):
            out = subprocess.run(["xdotool", "search", "--maxdepth", "1", "--onlyvisible",
                                  "--name", ""],
                                 env=self.env, capture_output=True, text=True, timeout=20)
            # xdotool ends on BadWindow when a window goes while it looks at it (a client
            # starting up maps and drops short-lived windows): look again.
            if "BadWindow" not in out.stderr:
                break
        # It exits 1 without a word when it finds nothing: that is an empty list.
        if out.returncode != 0 and out.stderr.strip():
            raise HarnessError(f"xdotool search failed: {out.stderr.strip()}")
        # Its depth counts from the root, which it lists too.
        root = self.root_id()
        return [Window(self, int(line)) for line in out.stdout.split() if int(line) != root]

    def root_id(self):
        if self._root_id is None:
            match = re.search(r"Window id: (0x[0-9a-f]+)", self.tool("xwininfo", "-root"))
            if not match:
                raise HarnessError("xwininfo -root printed no window id")
            self._root_id = int(match.group(1), 16)
        return self._root_id

    def find_windows(self, title):
        """Every viewable top-level window whose title is exactly `title`."""
        found = []
        for window in self.top_level_windows():
            try:
                if window.title() == title:
                    found.append(window)
            except HarnessError:
                pass  # gone since the search: a short-lived window of some client
        return found

    def wait_for_window(self, title, timeout=30.0):
        """The one viewable window titled `title`; HarnessError if none by `timeout`, or several."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.find_windows(title)
            if len(found) > 1:
                raise HarnessError(f"{len(found)} windows titled {title!r}")
            if found:
                return found[0]
            if time.monotonic() >= deadline:
                titles = [_title_or_none(w) for w in self.top_level_windows()]
                raise HarnessError(f"no window titled {title!r} within {timeout} s; windows: {titles}")
            time.sleep(0.05)

    def screenshot(self):
        """The whole screen as a Screenshot (import -window root)."""
        data = run_tool(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, timeout=30)
        return Screenshot.from_ppm(data)


class Window:
    def __init__(self, display, window_id):
        self.display = display
        self.id = window_id

    def __repr__(self):
        return f"Window(0x{self.id:x})"

    def __eq__(self, other):
        return isinstance(other, Window) and (other.display, other.id) == (self.display, self.id)

    def __hash__(self):
        return hash(self.id)

    def _prop(self, name, fmt=None):
        # The type stays in the output, "NAME(TYPE) = ...": text properties need it.
        argv = ["xprop", "-id", str(self.id), "-len", "67108864"]
        if fmt:
            argv += ["-f", name, fmt]
        return self.display.tool(*argv, name)

    def property_text(self, name):
        """xprop's line(s) for one property, as it prints them."""
        return self._prop(name).strip()

    def _property_bytes(self, name):
        # Read as 8-bit numbers: xprop's own string form escapes some characters and not
        # others depending on the property's type and the locale, numbers are exact.
        out = self._prop(name, fmt="8c")
        match = re.search(rf"^{name}\((\w+)\) = (.*)$", out, re.MULTILINE)
        if not match:
            return None, None
        return match.group(1), bytes(int(v) for v in match.group(2).replace(",", " ").split())

    def _text_property(self, name):
        kind, data = self._property_bytes(name)
        if data is None:
            return None
        # STRING is Latin-1; compound text agrees with it for Latin-1 titles, which is all
        # a client writes there when it also sets the UTF-8 _NET_WM_NAME.
        return data.decode("utf-8" if kind == "UTF8_STRING" else "latin-1", errors="replace")

    def wm_class(self):
        """WM_CLASS as (instance name, class name), or None when not set."""
        _, data = self._property_bytes("WM_CLASS")
        if data is None:
            return None
        # Two strings, each ending in a zero byte.
        parts = data.split(b"\0")
        if len(parts) != 3 or parts[2]:
            raise HarnessError(f"WM_CLASS of {self} is not two terminated strings: {data!r}")
        return parts[0].decode("latin-1"), parts[1].decode("latin-1")

    def wm_name(self):
        """WM_NAME, or None when not set."""
        return self._text_property("WM_NAME")

    def title(self):
        """_NET_WM_NAME (UTF-8) if set, else WM_NAME; None if neither."""
        name = self._text_property("_NET_WM_NAME")
        return name if name is not None else self.wm_name()

    def pid(self):
        """_NET_WM_PID, or None when not set."""
        match = re.search(r"_NET_WM_PID\(CARDINAL\) = (\d+)", self._prop("_NET_WM_PID"))
        return int(match.group(1)) if match else None

    def geometry(self):
        """The window's place and size on the screen (xwininfo's absolute values)."""
        out = self.display.tool("xwininfo", "-id", str(self.id))

        def value(label):
            match = re.search(rf"^\s*{label}:\s+(-?\d+)", out, re.MULTILINE)
            if not match:
                raise HarnessError(f"xwininfo printed no {label!r} for {self}")
            return int(match.group(1))

        return Geometry(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                        value("Width"), value("Height"))

    def is_viewable(self):
        try:
            out = self.display.tool("xwininfo", "-id", str(self.id))
        except HarnessError:
            return False  # the window is gone
        return "Map State: IsViewable" in out

    def normal_hints(self):
        """WM_NORMAL_HINTS as SizeHints."""
        out = self._prop("WM_NORMAL_HINTS")

        def pair(label, separator):
            match = re.search(rf"{label}: (-?\d+){separator}(-?\d+)", out)
            return (int(match.group(1)), int(match.group(2))) if match else None

        gravity = re.search(r"window gravity: (\w+)", out)
        return SizeHints(
            min_size=pair("program specified minimum size", " by "),
            max_size=pair("program specified maximum size", " by "),
            base_size=pair("program specified base size", " by "),
            resize_increment=pair("program specified resize increment", " by "),
            user_position=pair("user specified location", ", "),
            program_position=pair("program specified location", ", "),
            user_size=pair("user specified size", " by "),
            program_size=pair("program specified size", " by "),
            gravity=gravity.group(1) if gravity else None)

    def icon_sizes(self):
        """The (width, height) of each image in _NET_WM_ICON, in order; [] when unset."""
        out = self._prop("_NET_WM_ICON", fmt="32c")
        if not out.startswith("_NET_WM_ICON("):
            return []  # "not found"
        values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
        sizes = []
        at = 0
        while at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            if width <= 0 or height <= 0 or at + 2 + width * height > len(values):
                raise HarnessError(f"_NET_WM_ICON of {self} is malformed at value {at}")
            sizes.append((width, height))
            at += 2 + width * height
        if at != len(values):
            raise HarnessError(f"_NET_WM_ICON of {self} has {len(values) - at} stray values")
        return sizes

    def close(self):
        """Asks the window to close, as a window manager does when the user clicks close."""
        _send_delete_window(self.display.name, self.id)

    def wait_drawn(self, timeout=30.0):
        """Waits until the window's part of the screen holds more than one colour (a page
        has been painted into it); returns that part as a Screenshot."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.display.screenshot().crop(self.geometry())
            if not shot.is_blank():
                return shot
            if time.monotonic() >= deadline:
                raise HarnessError(f"{self} still one colour after {timeout} s")
            time.sleep(0.1)

    def wait_gone(self, timeout=30.0):
        """Waits until the window is no longer viewable (destroyed or unmapped)."""
        deadline = time.monotonic() + timeout
        while self.is_viewable():
            if time.monotonic() >= deadline:
                raise HarnessError(f"{self} still shown after {timeout} s")
            time.sleep(0.05)


class Screenshot:
    """An RGB image of the screen."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not match or int(match.group(3)) != 255:
            raise HarnessError("import did not give an 8-bit PPM image")
        width, height = int(match.group(1)), int(match.group(2))
        rgb = data[match.end():]
        if len(rgb) != width * height * 3:
            raise HarnessError("import gave a truncated image")
        return Screenshot(width, height, rgb)

    def crop(self, geometry):
        """The part of the image under `geometry`, clipped to the screen."""
        left, top = max(geometry.x, 0), max(geometry.y, 0)
        right = min(geometry.x + geometry.width, self.width)
        bottom = min(geometry.y + geometry.height, self.height)
        if right <= left or bottom <= top:
            raise HarnessError(f"{geometry} lies outside the {self.width}x{self.height} screen")
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3]
                for y in range(top, bottom)]
        return Screenshot(right - left, bottom - top, b"".join(rows))

    def colours(self):
        """The number of distinct colours."""
        rgb = self.rgb
        return len(set(zip(rgb[0::3], rgb[1::3], rgb[2::3])))

    def dominant_colour(self, step=97):
        """The most common colour among every `step`-th pixel, as (r, g, b)."""
        counts = {}
        for i in range(0, len(self.rgb) - 2, 3 * step):
            pixel = tuple(self.rgb[i:i + 3])
            counts[pixel] = counts.get(pixel, 0) + 1
        return max(counts, key=counts.get)

    def is_blank(self):
        """True when every pixel has the same colour: nothing was drawn there."""
        first = self.rgb[:3]
        return self.rgb == first * (self.width * self.height)

    def save_png(self, path):
        """Writes the image as a PNG file (to look at; tests judge with the methods above)."""
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                               + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def _title_or_none(window):
    try:
        return window.title()
    except HarnessError:
        return None


# -- WM_DELETE_WINDOW through libX11 ------------------------------------------------------
#
# No tool in Debian's x11-utils or xdotool sends this message without a window manager, so
# the harness sends it itself: one ClientMessage of type WM_PROTOCOLS to the window.

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_CURRENT_TIME = 0
_X11 = None


# Xlib's default error handler ends the process; a close sent to a window that has just
# gone must raise in the test instead, so errors are collected here while a request runs.
class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
_x_errors = []
_x_lock = threading.Lock()


@_X_ERROR_HANDLER
def _collect_x_error(_display, event):
    _x_errors.append(int(event.contents.error_code))
    return 0


def _xlib():
    global _X11
    if _X11 is None:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        lib.XSetErrorHandler(_collect_x_error)
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        lib.XSendEvent.restype = ctypes.c_int
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _X11 = lib
    return _X11


def _send_delete_window(display_name, window_id):
    with _x_lock:
        _send_delete_window_locked(display_name, window_id)


def _send_delete_window_locked(display_name, window_id):
    x = _xlib()
    connection = x.XOpenDisplay(display_name.encode())
    if not connection:
        raise HarnessError(f"cannot open display {display_name}")
    try:
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window_id
        event.xclient.message_type = x.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = _CURRENT_TIME
        del _x_errors[:]
        sent = x.XSendEvent(connection, window_id, 0, 0, ctypes.byref(event))
        x.XSync(connection, 0)
        if sent == 0 or _x_errors:
            raise HarnessError(f"cannot send WM_DELETE_WINDOW to 0x{window_id:x} "
                               f"(X error codes {_x_errors})")
    finally:
        x.XCloseDisplay(connection)
