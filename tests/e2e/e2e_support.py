"""What the end-to-end tests of NURT share: the built programs, the configured service host
and the test pages."""

import json
import os
import subprocess
from pathlib import Path

PAGES = Path(__file__).parent / "pages"


def program(variable):
    path = os.environ.get(variable)
    if not path or not Path(path).is_file():
        raise RuntimeError(f"{variable} must name a built program, got {path!r}")
    return path


def service_host():
    return os.environ.get("NURT_SERVICE_HOST", "nurt.app")


def granted_commands():
    """The keys of the product's grant table, as the product builds it."""
    out = subprocess.run([program("NURT_PRINT_GRANTS")], check=True, capture_output=True, text=True).stdout
    return out.split()


def account_page(calls):
    """The account page that calls each (command, payload) of `calls` and reports back."""
    text = (PAGES / "account.html").read_text()
    return text.replace("/*CALLS*/[]", json.dumps(calls))


def page(name):
    return (PAGES / name).read_text()


def acl(command):
    return f"Command {command} not allowed by ACL"


def process_children(pid):
    """The process ids whose parent is `pid`."""
    children = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue  # ended meanwhile
        # The name in parentheses may hold spaces; the fields after it are plain.
        if int(stat[stat.rindex(")") + 2:].split()[1]) == pid:
            children.append(int(entry.name))
    return children


def process_name(pid):
    return (Path("/proc") / str(pid) / "comm").read_text().strip()


def web_process(app_pid):
    """The engine's web content process started by the program `app_pid`."""
    found = [pid for pid in process_children(app_pid) if process_name(pid).startswith("WebKitWebProces")]
    if len(found) != 1:
        raise RuntimeError(f"expected one web process under {app_pid}, found {found}")
    return found[0]


def resident_kib(pid):
    """VmRSS of `pid` in KiB."""
    for line in (Path("/proc") / str(pid) / "status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def open_descriptors(pid):
    return len(list((Path("/proc") / str(pid) / "fd").iterdir()))

