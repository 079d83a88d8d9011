"""One test environment: Xvfb, the namespace with the test CA, and the HTTPS test server."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from ._proc import stop_process
from .a11y import AccessibilityBus
from .bus import SessionBus
from .display import Display
from .errors import HarnessError
from .netns import Namespace, check_host_name
from .pki import make_test_pki
from .server import TestServer

# Variables of the caller's session that would send the program elsewhere than this
# environment: a proxy (the engine honours these), a Wayland display (GTK would prefer it
# to Xvfb), or the caller's own session bus (environment() names the session's own).
# Also the marks of the caller's own launch, which a program hands on to the desktop.
_DROPPED = ("http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy",
            "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "NO_PROXY",
            "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY",
            "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN")


class App:
    """A program started by Session.launch. Its output goes to files, read with stdout()/stderr()."""

    def __init__(self, proc, home, out_path, err_path):
        self._proc = proc
        self.home = home
        self.data_home = home / ".local" / "share"
        self.cache_home = home / ".cache"
        self._out_path, self._err_path = out_path, err_path
        self._kept = None  # the output, kept when the session removes its files

    @property
    def pid(self):
        return self._proc.pid

    def poll(self):
        """The exit status, or None while it runs (a signal gives -N)."""
        return self._proc.poll()

    def wait(self, timeout=30.0):
        """The exit status; HarnessError if it still runs after `timeout` seconds."""
        try:
            return self._proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"process {self.pid} still runs after {timeout} s") from None

    def close_and_wait(self, window, timeout=30.0):
        """A user's close of `window` (Window.close), then the exit status as wait() gives it."""
        window.close()
        return self.wait(timeout)

    def stop(self):
        """Ends it and everything in its process group if it still runs; returns the status."""
        return stop_process(self._proc, group=True)

    def stdout(self):
        return self._kept[0] if self._kept else self._out_path.read_text(errors="replace")

    def stderr(self):
        return self._kept[1] if self._kept else self._err_path.read_text(errors="replace")

    def _keep_output(self):
        self._kept = (self.stdout(), self.stderr())


class Session:
    """Everything a test of the real executable needs. Use as a context manager.

    host           the host name that resolves to the test server inside the namespace
    pages          {path: str | bytes | Page} served over HTTPS; see server.py
    pages_dir      or a directory of pages
    display        False to run without Xvfb (DISPLAY is then unset for launched programs)
    network        False to run programs outside any namespace (no test server then)
    bus            True to give the launched programs a private session bus (Session.bus);
                   without it their bus address leads nowhere, so none is started for them
    accessibility  True to run the accessibility bus on that session bus (Session.accessibility,
                   an AccessibilityBus; implies bus=True), so that launched programs join it
    """

    def __init__(self, host="nurt.app", *, pages=None, pages_dir=None, display=True,
                 network=True, bus=False, accessibility=False, server_lifetime=900.0):
        self.host = check_host_name(host)
        self._pages, self._pages_dir = pages, pages_dir
        self._want_display, self._want_network = display, network
        self._want_bus, self._want_accessibility = bus or accessibility, accessibility
        self._server_lifetime = server_lifetime
        self.display = None
        self.namespace = None
        self.server = None
        self.bus = None
        self.accessibility = None
        self.start_seconds = None  # how long start() took
        self._dir = None
        self._apps = []

    def start(self):
        began = time.monotonic()
        self._dir = Path(tempfile.mkdtemp(prefix="nurt-e2e-"))
        try:
            if self._want_display:
                # Xvfb comes up while the certificates and the namespace are made.
                self.display = Display().launch()
            if self._want_bus:
                self.bus = SessionBus(self._dir / "bus").start()
            if self._want_network:
                pki = make_test_pki(self._dir / "pki", [self.host])
                self.namespace = Namespace([self.host], pki.ca_certificate).start()
                listening = self.namespace.listen("127.0.0.1", 443)
                self.server = TestServer(listening, pki.server_certificate, pki.server_key,
                                         pages=self._pages, pages_dir=self._pages_dir,
                                         lifetime=self._server_lifetime).start()
            if self.display is not None:
                self.display.wait_ready()
            if self._want_accessibility:
                self.accessibility = AccessibilityBus(
                    self.bus.address, self.display.name if self.display is not None else None).start()
        except BaseException:
            self.stop()
            raise
        self.start_seconds = time.monotonic() - began
        return self

    def stop(self):
        for app in self._apps:
            app.stop()
            app._keep_output()
        self._apps.clear()
        if self.accessibility is not None:
            self.accessibility.stop()
            self.accessibility = None
        if self.bus is not None:
            self.bus.stop()
            self.bus = None
        if self.server is not None:
            self.server.stop()
            self.server = None
        if self.namespace is not None:
            self.namespace.stop()
            self.namespace = None
        if self.display is not None:
            self.display.stop()
            self.display = None
        if self._dir is not None:
            shutil.rmtree(self._dir, ignore_errors=True)
            self._dir = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def url(self):
        """https://HOST, the test server as seen from inside the namespace."""
        return f"https://{self.host}"

    def environment(self, home, extra=None):
        """The environment a launched program gets: the caller's, without proxies and
        foreign display or bus, with DISPLAY, the session's bus (or an address where none
        answers), a fresh HOME and the XDG folders inside it."""
        env = {k: v for k, v in os.environ.items() if k not in _DROPPED}
        env.pop("DISPLAY", None)
        if self.display is not None:
            env["DISPLAY"] = self.display.name
        # Never unset: GLib would then look for the bus elsewhere, and may start one.
        env["DBUS_SESSION_BUS_ADDRESS"] = (self.bus.address if self.bus is not None
                                           else f"unix:path={self._dir / 'no-bus'}")
        runtime_dir = home / ".runtime"
        runtime_dir.mkdir(mode=0o700, parents=True, exist_ok=True)
        env.update({
            "HOME": str(home),
            "XDG_DATA_HOME": str(home / ".local" / "share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_STATE_HOME": str(home / ".local" / "state"),
            "XDG_RUNTIME_DIR": str(runtime_dir),
            "GDK_BACKEND": "x11",
            # The accessibility bridge looks for a session bus that is not there and
            # otherwise fills stderr with warnings the tests would have to sift. The engine's
            # web process has a bridge of its own, and its variable says the same to it.
            "NO_AT_BRIDGE": "1",
            "WEBKIT_A11Y_BUS_ADDRESS": "",
        })
        if self.accessibility is not None:
            del env["NO_AT_BRIDGE"]
            del env["WEBKIT_A11Y_BUS_ADDRESS"]
        env.update(extra or {})
        return env

    def launch(self, argv, *, env=None, cwd=None, home=None):
        """Starts argv (inside the namespace when there is one) in its own process group,
        with a fresh HOME, or the `home` of an earlier App; returns an App. Session.stop()
        ends whatever still runs."""
        index = len(self._apps)
        if home is None:
            home = self._make_home(index)
        out_path, err_path = self._dir / f"app{index}.out", self._dir / f"app{index}.err"
        argv = [os.fspath(a) for a in argv]
        if self.namespace is not None:
            argv = self.namespace.command(argv, cwd)
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen(argv, env=self.environment(home, env), cwd=cwd,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    start_new_session=True)
        app = App(proc, home, out_path, err_path)
        self._apps.append(app)
        return app

    def _make_home(self, index):
        """A fresh home folder for the program launched as number `index`."""
        home = self._dir / f"home{index}"
        home.mkdir()
        # Only the print dialog's file printer: GTK's CUPS backend warns on standard error
        # without a system bus, and no test prints on paper.
        gtk_settings = home / ".config" / "gtk-3.0"
        gtk_settings.mkdir(parents=True)
        (gtk_settings / "settings.ini").write_text("[Settings]\ngtk-print-backends=file\n")
        return home

    def launch_window(self, argv, title, *, timeout=60.0, env=None, cwd=None):
        """Starts argv as launch() does and waits up to `timeout` seconds for a top-level
        window titled `title`; returns (App, Window)."""
        app = self.launch(argv, env=env, cwd=cwd)
        return app, self.display.wait_for_window(title, timeout=timeout)
