"""A private network and mount namespace in which a host name resolves to 127.0.0.1.

Layout inside the namespace:
- `lo` up, and a veth pair whose two ends both stay inside, one holding 192.0.2.1/32 (a
  documentation address). GLib's resolver asks for each address family on its own with
  AI_ADDRCONFIG, and glibc answers an IPv4-only question only while some non-loopback IPv4
  address is configured: with loopback alone the engine reports "Name or service not
  known" even though /etc/hosts has the name. The veth address fixes that while no route
  leads anywhere outside. (The kernel here has no dummy interfaces; veth works.)
- /etc/hosts, /etc/nsswitch.conf ("hosts: files", so no lookup can reach a resolver
  daemon through a socket file) and /etc/ssl/certs (holding only the test CA as
  ca-certificates.crt, the file GnuTLS trusts) are bind mounts that only this namespace sees.

The namespace lives as long as a holder process (`cat` reading a pipe from us) runs; closing
the pipe ends it, so a crashed harness leaves nothing behind. Programs join it through
nsenter, which execs them, so the Popen is the program itself. Sockets for servers are made
by one short-lived thread of this process that enters the namespace (setns affects only the
calling thread), so the server runs here and its reports need no extra channel.

The X server's abstract socket belongs to the outer network namespace and is not reachable
from inside; its socket file under /tmp/.X11-unix is, and libxcb falls back to it by itself.
"""

import ctypes
import os
import re
import shlex
import shutil
import socket
import subprocess
import tempfile
import threading
import time
from pathlib import Path

from ._proc import run_tool, stop_process
from .errors import HarnessError

_CLONE_NEWNET = 0x40000000
_LINK_ADDRESS = "192.0.2.1/32"
_HOST_NAME = re.compile(r"^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)*$")


def check_host_name(host):
    """Returns `host` if it is a plain lower-case DNS name; raises HarnessError otherwise.

    The name goes into a hosts file and a certificate request, so anything else is refused."""
    if not isinstance(host, str) or not _HOST_NAME.match(host):
        raise HarnessError(f"not a plain host name: {host!r}")
    return host


class Namespace:
    """The private namespace. Use as a context manager, or call start() and stop()."""

    def __init__(self, hosts, ca_certificate):
        self.hosts = [check_host_name(h) for h in hosts]
        self._ca_certificate = Path(ca_certificate)
        self._holder = None
        self._files = None

    # -- life ---------------------------------------------------------------------------

    def start(self):
        if os.geteuid() != 0:
            raise HarnessError("the private namespace needs root (unshare --mount --net)")
        if not Path("/etc/ssl/certs").is_dir():
            raise HarnessError("/etc/ssl/certs is missing (install ca-certificates)")
        self._files = Path(tempfile.mkdtemp(prefix="nurt-netns-"))
        try:
            self._write_files()
            self._holder = subprocess.Popen(
                ["unshare", "--mount", "--net", "--propagation", "private", "--", "cat"],
                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            self._wait_until_entered()
            self._configure()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self._holder is not None:
            try:
                self._holder.stdin.close()
                self._holder.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                stop_process(self._holder)
            self._holder = None
        if self._files is not None:
            shutil.rmtree(self._files, ignore_errors=True)
            self._files = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- use ----------------------------------------------------------------------------

    @property
    def pid(self):
        """The holder's process id; /proc/PID/ns/{net,mnt} are the namespace."""
        return self._holder.pid

    def command(self, argv, cwd=None):
        """The argv that runs `argv` inside the namespace, in `cwd` (default: ours)."""
        wd = os.fspath(cwd) if cwd is not None else os.getcwd()
        return ["nsenter", f"--net=/proc/{self.pid}/ns/net", f"--mount=/proc/{self.pid}/ns/mnt",
                f"--wd={wd}", "--", *argv]

    def popen(self, argv, *, cwd=None, **kwargs):
        """Starts `argv` inside the namespace; returns its Popen (nsenter execs it)."""
        return subprocess.Popen(self.command(argv, cwd), **kwargs)

    def run(self, argv, *, timeout=20.0, input_bytes=None):
        """Runs `argv` inside the namespace to completion; returns its standard output."""
        return run_tool(self.command(argv), timeout=timeout, input_bytes=input_bytes)

    def listen(self, address, port, backlog=64):
        """A TCP socket bound and listening on address:port inside the namespace."""
        result = {}

        def inside():
            try:
                fd = os.open(f"/proc/{self.pid}/ns/net", os.O_RDONLY)
                try:
                    if _libc().setns(fd, _CLONE_NEWNET) != 0:
                        raise OSError(ctypes.get_errno(), "setns into the test namespace")
                finally:
                    os.close(fd)
                sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                sock.bind((address, port))
                sock.listen(backlog)
                result["socket"] = sock
            except OSError as error:
                result["error"] = error

        # This thread ends inside the namespace; the socket stays there for good.
        thread = threading.Thread(target=inside, name="netns-listen")
        thread.start()
        thread.join()
        if "error" in result:
            raise HarnessError(f"cannot listen on {address}:{port} in the namespace: {result['error']}")
        return result["socket"]

    # -- set-up -------------------------------------------------------------------------

    def _write_files(self):
        lines = ["127.0.0.1\tlocalhost", "::1\tlocalhost ip6-localhost ip6-loopback"]
        lines += [f"127.0.0.1\t{host}" for host in self.hosts]
        (self._files / "hosts").write_text("\n".join(lines) + "\n")
        nsswitch = Path("/etc/nsswitch.conf")
        kept = nsswitch.read_text().splitlines() if nsswitch.exists() else []
        kept = [line for line in kept if not line.startswith("hosts:")]
        (self._files / "nsswitch.conf").write_text("\n".join(kept + ["hosts: files"]) + "\n")
        certs = self._files / "certs"
        certs.mkdir()
        shutil.copyfile(self._ca_certificate, certs / "ca-certificates.crt")
        certs.chmod(0o755)
        self._files.chmod(0o755)

    def _wait_until_entered(self):
        # unshare has done its work once its process (now cat) has another net namespace.
        ours = os.readlink("/proc/self/ns/net")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self._holder.poll() is not None:
                raise HarnessError(f"unshare --mount --net ended with status {self._holder.returncode}")
            try:
                if os.readlink(f"/proc/{self._holder.pid}/ns/net") != ours:
                    return
            except FileNotFoundError:
                pass
            time.sleep(0.005)
        raise HarnessError("unshare did not enter a new namespace within 10 s")

    def _configure(self):
        steps = [
            ["ip", "link", "set", "lo", "up"],
            ["ip", "link", "add", "nurt0", "type", "veth", "peer", "name", "nurt1"],
            ["ip", "address", "add", _LINK_ADDRESS, "dev", "nurt0"],
            ["ip", "link", "set", "nurt0", "up"],
            ["ip", "link", "set", "nurt1", "up"],
            ["mount", "--bind", str(self._files / "hosts"), "/etc/hosts"],
            ["mount", "--bind", str(self._files / "nsswitch.conf"), "/etc/nsswitch.conf"],
            ["mount", "--bind", str(self._files / "certs"), "/etc/ssl/certs"],
        ]
        # One nsenter for all steps: each tool start costs a few milliseconds.
        script = " && ".join(shlex.join(step) for step in steps)
        run_tool(["nsenter", f"--net=/proc/{self.pid}/ns/net", f"--mount=/proc/{self.pid}/ns/mnt",
                  "--", "/bin/sh", "-ec", script])


_LIBC = None


def _libc():
    global _LIBC
    if _LIBC is None:
        _LIBC = ctypes.CDLL(None, use_errno=True)
        _LIBC.setns.argtypes = [ctypes.c_int, ctypes.c_int]
        _LIBC.setns.restype = ctypes.c_int
    return _LIBC
