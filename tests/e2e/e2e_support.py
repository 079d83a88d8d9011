"""What the end-to-end tests of NURT share: the product's desktop entry and grants, the test
pages, the engine's web process and the offline page as it is drawn."""

import json
import os
import subprocess
import time
from pathlib import Path

from nurt_harness import HarnessError, Page, process_name, process_tree, program, wait_for

PAGES = Path(__file__).parent / "pages"


def desktop_entry_value(key):
    """A key's value in the product's desktop entry, as the source folder has it."""
    path = Path(os.environ.get("NURT_DESKTOP_ENTRY", ""))
    if not path.is_file():
        raise RuntimeError(f"NURT_DESKTOP_ENTRY must name the desktop entry, got {str(path)!r}")
    for line in path.read_text().splitlines():
        if line.startswith(f"{key}="):
            return line.split("=", 1)[1]
    raise RuntimeError(f"{path} has no {key}")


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


def web_process(app_pid):
    """The engine's web content process started by the program `app_pid`. In the sandbox it is
    no child of the program's but of the bubblewrap that fences it."""
    found = [pid for pid in process_tree(app_pid) if pid != app_pid and name_or_none(pid) == "WebKitWebProces"]
    if len(found) != 1:
        raise RuntimeError(f"expected one web process under {app_pid}, found {found}")
    return found[0]


def name_or_none(pid):
    """The process's command name, or None once it is gone."""
    try:
        return process_name(pid)
    except OSError:
        return None


# The offline page as it is drawn: its background, and the colour of its one link.
OFFLINE_BACKGROUND = (0x0B, 0x0D, 0x08)
OFFLINE_LINK = (0xD5, 0xA9, 0x5E)


def script_page(name, content_type="text/javascript; charset=utf-8"):
    """A script of the pages folder, served with a script's content type."""
    return Page((PAGES / name).read_bytes(), content_type)


def colour_centre(shot, colour, tolerance=8):
    """The centre of the pixels of `colour` in `shot`, or None when there are none."""
    xs, ys = [], []
    rgb, width = shot.rgb, shot.width
    for y in range(0, shot.height, 2):
        row = y * width * 3
        for x in range(0, width, 2):
            i = row + 3 * x
            if all(abs(rgb[i + k] - colour[k]) <= tolerance for k in range(3)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return sum(xs) // len(xs), sum(ys) // len(ys)


def wait_for_offline_page(display, window, timeout=30.0):
    """The window's pixels once they show the offline page, still for half a second; and
    the link's centre in screen coordinates."""
    geometry = window.geometry()
    deadline = time.monotonic() + timeout
    previous = None
    while time.monotonic() < deadline:
        shot = display.screenshot().crop(geometry)
        if shot.dominant_colour() == OFFLINE_BACKGROUND and colour_centre(shot, OFFLINE_LINK) is not None:
            if previous is not None and previous.rgb == shot.rgb:
                x, y = colour_centre(shot, OFFLINE_LINK)
                return shot, (geometry.x + x, geometry.y + y)
            previous = shot
            time.sleep(0.5)
        else:
            previous = None
            time.sleep(0.2)
    raise HarnessError(f"the window did not show the offline page within {timeout} s")
