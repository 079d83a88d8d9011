"""The accessibility bus of a session, and what a screen reader reads of a program's windows.

AccessibilityBus starts at-spi2-core's bus launcher on the session's private bus, as a desktop
does at log-in: it owns org.a11y.Bus there and runs a bus of its own (a socket file under /tmp,
which the namespace reaches). A program that finds org.a11y.Bus on its session bus joins it; the
web engine's processes join through the program. Nothing of the caller's desktop is touched.

read_tree() reads a program's accessible objects the way a screen reader does, with pyatspi
(python3-pyatspi), in a child interpreter whose only bus is this one: pyatspi binds itself to the
first accessibility bus it finds, once per process. The tree comes back as plain Nodes:

    with Session(host, pages=..., accessibility=True) as s:
        app, window = s.launch_window([nurt], "NURT")
        tree = s.accessibility.wait_for(app.pid, lambda t: t.find("heading", "Account"))
        tree.find("document web").name            # the page's title
        [n.name for n in tree.find_all("push button")]
"""

import json
import os
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

from ._proc import run_tool, stop_process
from .errors import HarnessError

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Debian's interpreter: pyatspi is a package of its Python, not of any other on PATH.
PYTHON = "/usr/bin/python3"

# A hostile page could build an endless tree: the reader stops there and says so.
MAX_NODES = 5000
MAX_DEPTH = 60


@dataclass
class Node:
    """One accessible object: its role name as AT-SPI spells it ("push button", "heading",
    "document web"), its name, its text where it has the text interface (entries, labels),
    the states of interest (focused, focusable, showing, visible, editable) and its children."""
    role: str
    name: str
    text: str | None = None
    states: frozenset = frozenset()
    children: list = field(default_factory=list)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role, name=None):
        """Every node of `role` (and of `name`, when given), in document order."""
        return [n for n in self.walk() if n.role == role and (name is None or n.name == name)]

    def find(self, role, name=None):
        """The first node of `role` (and `name`), or None."""
        found = self.find_all(role, name)
        return found[0] if found else None

    def focused(self):
        """The node that has the keyboard focus, or None."""
        return next((n for n in self.walk() if "focused" in n.states), None)

    def outline(self, indent=0):
        """The tree as indented lines, for a failure message."""
        line = "  " * indent + f"[{self.role}] {self.name!r}"
        if self.text:
            line += f" text={self.text!r}"
        if self.states:
            line += " " + ",".join(sorted(self.states))
        return "\n".join([line] + [c.outline(indent + 1) for c in self.children])


def _node(data):
    return Node(data["role"], data["name"], data.get("text"), frozenset(data.get("states", ())),
                [_node(c) for c in data.get("children", ())])


class AccessibilityBus:
    """at-spi-bus-launcher on the session bus at `session_bus_address`. start()/stop();
    .address is the accessibility bus's own address once started."""

    def __init__(self, session_bus_address, display=None):
        self._session_bus = session_bus_address
        self._display = display
        self._proc = None
        self._log = None
        self.address = None

    def _env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "WEBKIT_A11Y_BUS_ADDRESS",
                             "WAYLAND_DISPLAY")}
        env["DBUS_SESSION_BUS_ADDRESS"] = self._session_bus
        if self._display is not None:
            env["DISPLAY"] = self._display
        return env

    def start(self, timeout=15.0):
        if not Path(LAUNCHER).exists():
            raise HarnessError(f"{LAUNCHER} is missing (scripts/deps --test installs at-spi2-core)")
        self._log = tempfile.TemporaryFile()
        self._proc = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self._env(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=self._log, start_new_session=True)
        # The launcher owns its name only once its bus runs; until then the session bus,
        # which activates nothing, answers that nobody has the name.
        deadline = time.monotonic() + timeout
        while True:
            if self._proc.poll() is not None:
                messages = self.messages().strip()
                self.stop()
                raise HarnessError(f"at-spi-bus-launcher ended with status {self._proc.returncode}: {messages}")
            try:
                reply = run_tool(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                                  "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"],
                                 env=self._env(), timeout=5).decode().strip()
                # gdbus prints a tuple of one string: ('unix:path=...,guid=...',)
                self.address = reply[reply.index("'") + 1:reply.rindex("'")]
                return self
            except (HarnessError, ValueError):
                if time.monotonic() >= deadline:
                    self.stop()
                    raise HarnessError(f"at-spi-bus-launcher gave no bus address within {timeout} s")
                time.sleep(0.05)

    def stop(self):
        if self._proc is not None:
            # The launcher's own process group holds the bus daemon and the registry it started.
            stop_process(self._proc, group=True)
            self._proc = None
        if self._log is not None:
            self._log.close()
            self._log = None

    def messages(self):
        """What the launcher and its bus wrote to standard error so far."""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def read_tree(self, pid, timeout=20.0):
        """The accessible tree of the program with process id `pid`: a Node of role
        "application" whose children are its windows. HarnessError when the program has no
        application object on the bus (yet)."""
        if self.address is None:
            raise HarnessError("the accessibility bus is not started")
        env = self._env()
        env["AT_SPI_BUS_ADDRESS"] = self.address
        try:
            done = subprocess.run([PYTHON, "-c", _READER, str(pid), str(MAX_NODES), str(MAX_DEPTH)],
                                  env=env, capture_output=True, timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"reading the accessible tree of {pid} took over {timeout} s") from None
        if done.returncode != 0:
            raise HarnessError(f"reading the accessible tree of {pid} failed: "
                               f"{done.stderr.decode(errors='replace').strip()}")
        return _node(json.loads(done.stdout))

    def wait_for(self, pid, condition, timeout=30.0):
        """Reads the tree of `pid` until condition(tree) is true; returns the tree. Raises
        HarnessError with the last tree read when the time runs out."""
        deadline = time.monotonic() + timeout
        last, error = None, None
        while True:
            try:
                last = self.read_tree(pid)
                if condition(last):
                    return last
            except HarnessError as failed:
                error = failed
            if time.monotonic() >= deadline:
                shown = last.outline() if last is not None else str(error)
                raise HarnessError(f"the accessible tree of {pid} never fit within {timeout} s:\n{shown}")
            time.sleep(0.2)


# Runs in a child interpreter with AT_SPI_BUS_ADDRESS set: prints the program's tree as JSON.
_READER = r"""
import json, sys
import pyatspi
from gi.repository import GLib

pid, max_nodes, max_depth = (int(a) for a in sys.argv[1:4])
STATES = {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_FOCUSABLE: "focusable",
          pyatspi.STATE_SHOWING: "showing", pyatspi.STATE_VISIBLE: "visible",
          pyatspi.STATE_EDITABLE: "editable"}
count = 0

def read(acc, depth):
    global count
    count += 1
    if count > max_nodes or depth > max_depth:
        raise SystemExit(f"the tree is larger than {max_nodes} objects or {max_depth} levels")
    node = {"role": acc.getRoleName(), "name": acc.name or ""}
    try:
        text = acc.queryText()
        node["text"] = text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    state = acc.getState()
    node["states"] = [name for s, name in STATES.items() if state.contains(s)]
    node["children"] = []
    for index in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(index)
            if child is not None:
                node["children"].append(read(child, depth + 1))
        except GLib.GError:
            # An object of a process that has ended (a web process that crashed) is gone from
            # the bus while its parent still counts it: there is nothing to read there.
            pass
    return node

desktop = pyatspi.Registry.getDesktop(0)
for app in desktop:
    if app is not None and app.get_process_id() == pid:
        print(json.dumps(read(app, 0)))
        break
else:
    raise SystemExit(f"no application of process {pid} on the accessibility bus")
"""
