"""Running the system's tools with a bound time and a readable failure."""

import os
import select
import signal
import subprocess
import time

from .errors import HarnessError

TOOL_TIMEOUT = 20.0


def run_tool(argv, *, env=None, timeout=TOOL_TIMEOUT, input_bytes=None):
    """Runs argv to completion and returns its standard output as bytes.

    A non-zero exit, a missing program or a run past `timeout` raises HarnessError with
    the tool's standard error, so a failed step names itself."""
    try:
        done = subprocess.run(argv, env=env, input=input_bytes, capture_output=True,
                              timeout=timeout, check=False)
    except FileNotFoundError as missing:
        raise HarnessError(f"{argv[0]} is not installed (scripts/deps --test installs it)") from missing
    except subprocess.TimeoutExpired as late:
        raise HarnessError(f"{' '.join(argv)} did not finish in {timeout} s") from late
    if done.returncode != 0:
        detail = done.stderr.decode(errors="replace").strip()
        raise HarnessError(f"{' '.join(argv)} failed with status {done.returncode}: {detail}")
    return done.stdout


def stop_process(proc, *, grace=5.0, group=False):
    """Ends a process this harness started: SIGTERM, then SIGKILL after `grace` seconds.

    With group=True the signal goes to the process group the child leads (it was started
    with start_new_session), so helpers it started go too. Returns the exit status."""
    if proc.poll() is not None:
        return proc.returncode

    def send(sig):
        try:
            if group:
                os.killpg(proc.pid, sig)
            else:
                proc.send_signal(sig)
        except ProcessLookupError:
            pass

    send(signal.SIGTERM)
    try:
        return proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        send(signal.SIGKILL)
        return proc.wait(timeout=grace)


def read_ready_line(fd, timeout, proc, messages, *, program, what):
    """Reads the one line a starting server writes on `fd` when it is ready (Xvfb its display,
    dbus-daemon its address) and returns it stripped. Raises HarnessError, with what the
    server said so far (`messages()`), when it ends first or stays silent past `timeout`."""
    collected = b""
    deadline = time.monotonic() + timeout
    while not collected.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise HarnessError(f"{program} did not report {what} within {timeout} s")
        ready, _, _ = select.select([fd], [], [], min(remaining, 0.2))
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                proc.wait(timeout=5)
                raise HarnessError(f"{program} ended before reporting {what}: {messages().strip()}")
            collected += chunk
    return collected.decode().strip()
