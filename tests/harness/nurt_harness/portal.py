"""The desktop's portal on a session's private bus, as a Wayland desktop session runs it.

A sandboxed program (the web engine's web process is one) reads the toolkit's settings from
the portal's Settings interface instead of from the desktop's own settings store, and warns on
its standard error when no portal answers. Debian's xdg-desktop-portal offers that interface
only with a backend that implements it; the GTK backend is the lightest that does, and it is a
GTK program, so it runs on the session's display. Both run as the bus's user, as at a log-in,
and are started here rather than activated by the bus, whose configuration names no service
folders (bus.py): the harness owns their lifetime and reads their messages.

    portal = SettingsPortal(bus.address, environment, user=USER).start()
    portal.setting_names("org.gnome.desktop.interface")   # {"gtk-theme", "font-name", ...}
    portal.stop()
"""

import os
import re
import subprocess
import tempfile

from ._proc import run_tool, stop_process
from .errors import HarnessError
from .users import as_user

PORTAL = "/usr/libexec/xdg-desktop-portal"
BACKEND = "/usr/libexec/xdg-desktop-portal-gtk"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
BACKEND_NAME = "org.freedesktop.impl.portal.desktop.gtk"


class SettingsPortal:
    """xdg-desktop-portal and its GTK backend on the bus at `address`, run as `user` with
    `env` (the session's display, runtime folder and home). start()/stop(); messages()."""

    def __init__(self, address, env, *, user):
        self._address = address
        self._env = {**env, "DBUS_SESSION_BUS_ADDRESS": address,
                     # No settings service runs for the session: the backend answers the
                     # settings' defaults, as on a desktop whose user changed none.
                     "GSETTINGS_BACKEND": "memory"}
        self._user = user
        self._procs = []
        self._log = None

    def start(self, timeout=20.0):
        self._log = tempfile.TemporaryFile()
        try:
            # The backend first: the portal offers an interface only for a backend it reaches.
            self._spawn(BACKEND)
            self._wait_name(BACKEND_NAME, timeout)
            self._spawn(PORTAL)
            self._wait_name(PORTAL_NAME, timeout)
            if not self.setting_names("org.gnome.desktop.interface"):
                raise HarnessError(f"the settings portal answered no settings: {self.messages().strip()}")
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        for proc in reversed(self._procs):
            stop_process(proc)
        self._procs.clear()
        if self._log is not None:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def pids(self):
        """The backend's and the portal's process ids."""
        return [proc.pid for proc in self._procs]

    def messages(self):
        """What the portal and its backend wrote so far."""
        if self._log is None:
            return ""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def setting_names(self, namespace):
        """The names of the settings the portal's Settings interface answers for `namespace`,
        read over the bus as a sandboxed program reads them."""
        out = self._gdbus("call", "--dest", PORTAL_NAME, "--object-path", "/org/freedesktop/portal/desktop",
                          "--method", "org.freedesktop.portal.Settings.ReadAll", f"['{namespace}']")
        # gdbus prints (@a{sa{sv}} {'NAMESPACE': {'key': <value>, ...}},): the keys are enough
        # to tell an answer from an empty one.
        return set(re.findall(r"'([\w-]+)': <", out.partition(f"'{namespace}': {{")[2]))

    def _spawn(self, program):
        # setpriv would start and then fail to exec it: look first, for a message that says why.
        if not os.access(program, os.X_OK):
            raise HarnessError(f"{program} is not installed (scripts/deps --test installs it)")
        self._procs.append(subprocess.Popen(as_user([program], self._user), env=self._env,
                                            stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log))

    def _wait_name(self, name, timeout):
        try:
            self._gdbus("wait", "--timeout", str(int(timeout)), name, timeout=timeout + 5)
        except HarnessError as late:
            ended = [proc.args[-1] for proc in self._procs if proc.poll() is not None]
            raise HarnessError(f"{name} did not appear on the bus ({late}; ended: {ended}): "
                               f"{self.messages().strip()}") from None

    def _gdbus(self, *argv, timeout=20.0):
        # As the bus's user: a session bus takes only its own user's connections.
        return run_tool(as_user(["gdbus", argv[0], "--address", self._address, *argv[1:]], self._user),
                        env=self._env, timeout=timeout).decode(errors="replace")
