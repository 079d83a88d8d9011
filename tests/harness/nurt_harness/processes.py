"""A started program's processes as /proc shows them: the ones it started, what each holds,
and ending all of them. A process may end while it is read; the readers pass over it."""

import os
import re
import signal
import time
from pathlib import Path

from .errors import HarnessError

_PROC = Path("/proc")


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the name (state, parent, group, session, ...);
    None when the process is gone."""
    try:
        stat = (_PROC / str(pid) / "stat").read_text()
    except OSError:
        return None
    # The name in parentheses may hold spaces; the fields after it are plain.
    return stat[stat.rindex(")") + 2:].split()


def _parents_and_sessions():
    """{pid: (parent pid, session id)} of every process."""
    table = {}
    for entry in os.listdir(_PROC):
        if not entry.isdigit():
            continue
        fields = _stat_fields(entry)
        if fields is not None:
            table[int(entry)] = (int(fields[1]), int(fields[3]))
    return table


def process_children(pid):
    """The process ids whose parent is `pid`."""
    return [child for child, (parent, _) in _parents_and_sessions().items() if parent == pid]


def process_tree(root):
    """The root's process and every process descended from it or in its session, sorted.
    A program started in a session of its own (Session.launch does so) keeps the helpers it
    left to other parents this way."""
    table = _parents_and_sessions()
    members = {pid for pid, (_, session) in table.items() if session == root}
    members.add(root)
    grew = True
    while grew:
        grew = False
        for pid, (parent, _) in table.items():
            if parent in members and pid not in members:
                members.add(pid)
                grew = True
    return sorted(members)


def process_alive(pid):
    """True while `pid` runs: neither gone nor a zombie left for its parent to collect."""
    fields = _stat_fields(pid)
    return fields is not None and fields[0] != "Z"


def process_name(pid):
    """The process's command name, as /proc/PID/comm has it (at most 15 bytes)."""
    return (_PROC / str(pid) / "comm").read_text().strip()


def resident_kib(pid):
    """VmRSS of `pid` in KiB."""
    for line in (_PROC / str(pid) / "status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise HarnessError(f"no VmRSS for {pid}")


def tree_pss(root):
    """(total PSS in KiB, [(pid, name, KiB)]) over the process tree of `root`."""
    total, parts = 0, []
    for pid in process_tree(root):
        try:
            rollup = (_PROC / str(pid) / "smaps_rollup").read_text()
            name = process_name(pid)
        except OSError:
            continue  # gone, or a kernel thread
        match = re.search(r"^Pss:\s+(\d+) kB", rollup, re.MULTILINE)
        if match:
            kib = int(match.group(1))
            total += kib
            parts.append((pid, name, kib))
    return total, parts


def open_descriptors(pid):
    """How many file descriptors `pid` has open."""
    return len(list((_PROC / str(pid) / "fd").iterdir()))


def runs_under_a_sanitizer(pid):
    """True when the process has a sanitizer's run-time library loaded."""
    maps = (_PROC / str(pid) / "maps").read_text()
    return any(name in maps for name in ("libasan", "libtsan", "libmsan"))


def end_process_tree(root):
    """Ends whatever still runs in the process tree of `root`: SIGTERM, then SIGKILL, each
    given 3 seconds."""
    for sig, wait in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        members = [p for p in process_tree(root) if process_alive(p)]
        if not members:
            return
        for member in members:
            try:
                os.kill(member, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline and any(process_alive(p) for p in members):
            time.sleep(0.05)
