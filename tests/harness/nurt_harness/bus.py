"""A private D-Bus session bus for the programs of one session: they find each other on it,
and nothing reaches the caller's bus. It starts no service for them."""

import os
import subprocess
import tempfile
from pathlib import Path

from ._proc import read_ready_line, stop_process
from .errors import HarnessError
from .users import as_user, give_to_user

# The session bus's own rules, without the service folders of the standard configuration: a
# name that nobody owns stays unowned, instead of starting the machine's dconf or
# accessibility services outside the test's namespace and home.
_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """One dbus-daemon listening on a socket file in `folder` (reachable from inside the
    namespace, which shares the file system). start()/stop(); .address once started."""

    def __init__(self, folder, user=None):
        self._folder = Path(folder)
        self._user = user  # the daemon runs as this user: a bus takes only its own user's connections
        self._proc = None
        self._log = None
        self.address = None

    def start(self, timeout=15.0):
        self._folder.mkdir(mode=0o700, parents=True, exist_ok=True)
        config = self._folder / "session.conf"
        config.write_text(_CONFIG.format(socket=self._folder / "socket"))
        if self._user is not None:
            give_to_user(self._folder, self._user)
        self._log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        argv = ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile", f"--print-address={write_end}"]
        try:
            # The daemon writes its address once it accepts connections: no polling.
            self._proc = subprocess.Popen(
                as_user(argv, self._user) if self._user is not None else argv,
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._log)
        except FileNotFoundError as missing:
            os.close(read_end)
            raise HarnessError("dbus-daemon is not installed (scripts/deps --test installs it)") from missing
        finally:
            os.close(write_end)
        try:
            self.address = read_ready_line(read_end, timeout, self._proc, self.messages,
                                           program="dbus-daemon", what="an address")
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
        return self

    def stop(self):
        if self._proc is not None:
            stop_process(self._proc)
            self._proc = None
        if self._log is not None:
            self._log.close()
            self._log = None

    def messages(self):
        """What the daemon wrote to its standard error so far."""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")
