"""Runs one command in the test environment, the way a person would try it.

    PYTHONPATH=tests/harness python3 -m nurt_harness [--host nurt.app] [--pages DIR]
        [--close-after SECONDS [--screenshot FILE.png]] [--timeout SECONDS] -- COMMAND...

Starts Xvfb and the namespace with the HTTPS test server, runs COMMAND inside it with the
session's environment (its output goes to ours), prints each report a page POSTs to
/report as one JSON line on standard output, and with --close-after takes the screenshot
and closes every shown window with WM_DELETE_WINDOW after that many seconds. Exits with
COMMAND's status (124 when --timeout ends it), then lists the requests the server saw.
"""

import argparse
import json
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from . import HarnessError, Session
from ._proc import stop_process


def main(argv=None):
    parser = argparse.ArgumentParser(prog="nurt_harness", description=__doc__.split("\n\n")[0])
    parser.add_argument("--host", default="nurt.app")
    parser.add_argument("--pages", type=Path, help="directory of pages to serve")
    parser.add_argument("--close-after", type=float, metavar="SECONDS")
    parser.add_argument("--screenshot", type=Path, metavar="FILE")
    parser.add_argument("--timeout", type=float, default=300.0, metavar="SECONDS")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no COMMAND given")
    if args.screenshot and args.close_after is None:
        parser.error("--screenshot is taken at --close-after")

    with Session(args.host, pages_dir=args.pages) as session, \
            tempfile.TemporaryDirectory(prefix="nurt-home-") as home:
        print(f"harness: ready in {session.start_seconds:.2f} s; display {session.display.name}, "
              f"{session.url} served from 127.0.0.1:443 in the namespace", file=sys.stderr)
        threading.Thread(target=_print_reports, args=(session.server,), daemon=True).start()
        proc = subprocess.Popen(session.namespace.command(command), env=session.environment(Path(home)),
                                stdin=subprocess.DEVNULL, start_new_session=True)
        began = time.monotonic()
        status = None
        try:
            if args.close_after is not None:
                status = _wait(proc, args.close_after)
                if status is None:
                    _close_all(session, args.screenshot)
            if status is None:
                status = _wait(proc, max(args.timeout - (time.monotonic() - began), 0))
            if status is None:
                print(f"harness: still running after {args.timeout} s; ending it", file=sys.stderr)
                status = 124
        finally:
            if proc.poll() is None:
                stop_process(proc, group=True)
            for request in session.server.requests():
                print(f"harness: {request.method} {request.path} -> {request.status}"
                      f"{'  (Origin: ' + request.origin + ')' if request.origin else ''}",
                      file=sys.stderr)
    return status


def _wait(proc, seconds):
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def _close_all(session, screenshot):
    if screenshot:
        shot = session.display.screenshot()
        shot.save_png(screenshot)
        print(f"harness: screenshot {screenshot} ({shot.colours()} colours)", file=sys.stderr)
    for window in session.display.top_level_windows():
        if window.title() is None:
            continue  # not a window a person could close
        print(f"harness: closing {window} {window.title()!r} {window.geometry()}", file=sys.stderr)
        try:
            window.close()
        except HarnessError as error:  # it may have gone with an earlier one
            print(f"harness: {error}", file=sys.stderr)


def _print_reports(server):
    while True:
        try:
            report = server.wait_report(timeout=3600)
        except HarnessError:
            continue
        print(json.dumps({"origin": report.origin, "data": report.data}), flush=True)


if __name__ == "__main__":
    sys.exit(main())
