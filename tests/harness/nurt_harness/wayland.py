"""Headless Wayland compositors, sway and weston, and a Session whose programs run on one.

sway refuses to run as root, so the compositor and every program launched on it run as an
unprivileged user (`nobody`) through setpriv, which execs: a Popen is the program itself.
That user gets a runtime folder (the compositor's socket is there) and a home of its own in
the session's folder. The harness itself stays root and reaches both through root's access
to any file: swaymsg and grim run as root against the user's sockets.

- sway 1.7: the headless backend with no input devices, the pixman renderer and Xwayland
  off; one output (1920 x 1080 logical at any scale). The window titled NURT of the app id
  `app.nurt` floats, so that it keeps the size it asks for instead of filling a tile. `swaymsg -t get_tree`
  reads windows, `swaymsg '[app_id=..] kill'` closes one as a user would, grim takes a
  screenshot (screencopy). Its dialogs float by themselves.
- weston 10: the headless backend with pixman. It offers no seat and no activation, and
  GTK draws its own title bar there. There is no way to look at its windows from outside:
  a test reads what a program asks of it with WAYLAND_DEBUG=client.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from ._proc import run_tool, stop_process
from .bus import SessionBus
from .display import Screenshot
from .errors import HarnessError
from .portal import SettingsPortal
from .session import Session
from .users import USER, as_user, give_to_user

LOGICAL_SCREEN = (1920, 1080)


class Compositor:
    """One headless compositor run as USER, with its own runtime folder. start()/stop();
    .name is its socket's name (WAYLAND_DISPLAY), .env what a client of it needs."""

    kind = None

    def __init__(self, scale=1):
        self.scale = scale
        self.name = None
        self.runtime_dir = None
        self._folder = None
        self._proc = None
        self._log = None

    def start(self, timeout=20.0):
        if os.geteuid() != 0:
            raise HarnessError("the compositor's harness needs root (it runs the compositor as nobody)")
        self._folder = Path(tempfile.mkdtemp(prefix=f"nurt-{self.kind}-"))
        self._folder.chmod(0o711)
        self.runtime_dir = self._folder / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        give_to_user(self.runtime_dir)
        self._log = tempfile.TemporaryFile()
        try:
            self._proc = subprocess.Popen(as_user(self._argv()), env=self._environment(),
                                          stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
                                          start_new_session=True)
        except FileNotFoundError as missing:
            raise HarnessError(f"{self.kind} is not installed (scripts/deps --test installs it)") from missing
        try:
            self._wait_ready(timeout)
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self._proc is not None:
            stop_process(self._proc, group=True)
            self._proc = None
        if self._log is not None:
            self._log.close()
            self._log = None
        if self._folder is not None:
            shutil.rmtree(self._folder, ignore_errors=True)
            self._folder = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def pid(self):
        return self._proc.pid

    def kill(self):
        """Ends the compositor at once, as a crash would (SIGKILL); its clients lose it."""
        if self._proc is not None:
            self._proc.kill()
            self._proc.wait(timeout=10)

    def messages(self):
        """What the compositor wrote so far."""
        if self._log is None:
            return ""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    @property
    def env(self):
        """The environment of a Wayland client of this compositor (a tool run by the harness)."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update({"XDG_RUNTIME_DIR": str(self.runtime_dir), "WAYLAND_DISPLAY": self.name})
        return env

    def tool(self, *argv, timeout=20.0):
        """Runs a Wayland tool against this compositor; returns its standard output as text."""
        return run_tool(list(argv), env=self.env, timeout=timeout).decode(errors="replace")

    def _environment(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
        env.update({"HOME": str(self._folder), "XDG_RUNTIME_DIR": str(self.runtime_dir)})
        return env

    def _wait_ready(self, timeout):
        deadline = time.monotonic() + timeout
        while not self._ready():
            if self._proc.poll() is not None:
                raise HarnessError(f"{self.kind} ended with status {self._proc.returncode}: {self.messages().strip()}")
            if time.monotonic() >= deadline:
                raise HarnessError(f"{self.kind} was not ready within {timeout} s: {self.messages().strip()}")
            time.sleep(0.05)

    def _socket_name(self):
        names = sorted(p.name for p in self.runtime_dir.glob("wayland-*") if not p.name.endswith(".lock"))
        return names[0] if names else None


class Sway(Compositor):
    kind = "sway"

    def _argv(self):
        width, height = LOGICAL_SCREEN
        config = self._folder / "config"
        config.write_text("\n".join([
            "xwayland disable",
            f"output HEADLESS-1 mode {round(width * self.scale)}x{round(height * self.scale)} scale {self.scale}",
            # A launch's activation gives the focus; sway's default only marks the window urgent.
            "focus_on_window_activation focus",
            'for_window [app_id="app.nurt" title="^NURT$"] floating enable',
            "",
        ]))
        return ["sway", "--config", str(config)]

    def _environment(self):
        env = super()._environment()
        env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "WLR_HEADLESS_OUTPUTS": "1"})
        return env

    def _ready(self):
        sockets = list(self.runtime_dir.glob("sway-ipc.*.sock"))
        name = self._socket_name()
        if not sockets or name is None:
            return False
        self.name, self._ipc = name, str(sockets[0])
        try:
            self.msg("-t", "get_version")
        except HarnessError:
            return False
        return True

    @property
    def env(self):
        return {**super().env, "SWAYSOCK": self._ipc}

    def msg(self, *argv, timeout=20.0):
        """swaymsg's output for argv, parsed when it is JSON."""
        out = self.tool("swaymsg", "--raw", *argv, timeout=timeout)
        try:
            return json.loads(out)
        except ValueError:
            return out

    def windows(self, app_id=None):
        """Every window of the tree (optionally of `app_id`), as sway's tree nodes."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                if app_id is None or node.get("app_id") == app_id:
                    found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.msg("-t", "get_tree"))
        return found

    def wait_for_window(self, app_id, timeout=30.0, count=1):
        """The windows of `app_id` once there are `count` of them and each has its size."""
        deadline = time.monotonic() + timeout
        while True:
            found = [w for w in self.windows(app_id) if w["rect"]["width"] > 0]
            if len(found) == count:
                return found[0] if count == 1 else found
            if time.monotonic() >= deadline:
                raise HarnessError(f"{len(found)} windows of {app_id!r} within {timeout} s, not {count}: "
                                   f"{[w.get('app_id') for w in self.windows()]}")
            time.sleep(0.1)

    def close(self, app_id):
        """The compositor's close of the windows of `app_id`, as a user's close."""
        self.msg(f'[app_id="{app_id}"]', "kill")

    def screenshot(self):
        """The whole output as a Screenshot (grim), in physical pixels."""
        return Screenshot.from_ppm(run_tool(["grim", "-t", "ppm", "-"], env=self.env, timeout=30))


class Weston(Compositor):
    kind = "weston"

    def _argv(self):
        width, height = LOGICAL_SCREEN
        # The headless output's size is given in logical pixels.
        return ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-1",
                f"--width={width}", f"--height={height}", f"--scale={self.scale}",
                "--idle-time=0", "--no-config"]

    def _ready(self):
        if self._socket_name() is None:
            return False
        self.name = "wayland-1"
        return True


class WaylandSession(Session):
    """A Session (namespace, test server) whose programs run as USER on a headless compositor
    instead of under Xvfb, with what a Wayland desktop session gives them besides: a session
    bus (Session.bus) and the desktop's settings portal on it (.portal), which a sandboxed
    web process reads its toolkit settings from. compositor: "sway" or "weston"."""

    def __init__(self, host="nurt.app", *, compositor="sway", scale=1, **kwargs):
        super().__init__(host, display=False, bus=False, **kwargs)
        self.compositor = {"sway": Sway, "weston": Weston}[compositor](scale=scale)
        self.portal = None

    def start(self):
        super().start()
        try:
            # The session's folder holds the homes of USER's programs: it may be passed through.
            self._dir.chmod(0o711)
            self.compositor.start()
            self.bus = SessionBus(self._dir / "bus", user=USER).start()
            portal_home = self._dir / "portal"
            portal_home.mkdir()
            give_to_user(portal_home)
            self.portal = SettingsPortal(self.bus.address, {
                **self.compositor.env, "HOME": str(portal_home), "GDK_BACKEND": "wayland",
                # As for the programs: no accessibility bus runs for the session.
                "NO_AT_BRIDGE": "1"}, user=USER).start()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        super().stop()
        if self.portal is not None:
            self.portal.stop()
            self.portal = None
        self.compositor.stop()

    def environment(self, home, extra=None):
        wayland = {"WAYLAND_DISPLAY": self.compositor.name, "XDG_RUNTIME_DIR": str(self.compositor.runtime_dir),
                   "GDK_BACKEND": "wayland",
                   # No settings service runs for the session: GTK's dialogs keep their
                   # settings in memory instead of warning that they cannot reach it.
                   "GSETTINGS_BACKEND": "memory"}
        return super().environment(home, {**wayland, **(extra or {})})

    def launch(self, argv, *, env=None, cwd=None, home=None, around=None):
        """`argv` as the session's user; `around`, if given, wraps that command in something that
        runs as root first and then execs it (a mount namespace of its own, say)."""
        if home is None:
            home = self._make_home(len(self._apps))
            give_to_user(home)
        command = as_user(argv)
        return super().launch(around(command) if around else command, env=env, cwd=cwd, home=home)
