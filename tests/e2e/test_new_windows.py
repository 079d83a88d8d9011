"""New windows against the real NURT and the real engine: the remote account page asks for new
windows through real clicks, and the desktop's default browser is a fake one, registered for
http and https in the test home, that records each address it is given. A target=_blank link
and a window.open from a click each give the browser that address once; one click that runs 50
opens gives it one; a data: link, a blob: link, a link to a service of this machine and a form
posted to a new window give it nothing. A test build with the rule's checks of a request's
method and address compiled out (the engine gives data: and blob: links no method) shows that
the three links reach the rule and would leave but for it. The engine itself
never loads any of them, and the page's window.open gets null. When no application is the
default for web addresses, even where one opens HTML files, nothing opens and the user is told
in a message that belongs to the window."""

import os
import stat
import sys
import tempfile
import time
import unittest
from pathlib import Path

from nurt_harness import HarnessError, Session, program, service_host

from e2e_support import page

BROWSER_ID = "nurt-test-browser.desktop"
FAILURE = "Link Not Opened"
FLOOD = 50
# The links that reach the rule and must stay in.
KEPT_IN = ("data", "blob", "loopback")


def desktop_without_browsers(root):
    """The environment of a desktop where no application opens web addresses: the system's
    data folders with their applications left out, and no session bus, nor one started on
    demand (GIO launches without one)."""
    share = root / "share"
    share.mkdir(parents=True)
    for entry in os.listdir("/usr/share"):
        if entry != "applications":
            (share / entry).symlink_to(Path("/usr/share", entry))
    return {"XDG_DATA_DIRS": str(share), "DBUS_SESSION_BUS_ADDRESS": f"unix:path={root / 'no-bus'}"}


def register_browser(root, record, types=("x-scheme-handler/http", "x-scheme-handler/https")):
    """That desktop with a data home and a config home whose default application for each of
    `types` is a script that appends each address it is given to `record`."""
    env = desktop_without_browsers(root)
    data, config = root / "data", root / "config"
    (data / "applications").mkdir(parents=True)
    config.mkdir()
    script = root / "browser"
    script.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{record}'\n")
    script.chmod(script.stat().st_mode | stat.S_IXUSR)
    (data / "applications" / BROWSER_ID).write_text(
        "[Desktop Entry]\nType=Application\nName=Test Browser\n"
        f"Exec={script} %u\nMimeType={';'.join(types)};\n")
    defaults = "".join(f"{t}={BROWSER_ID}\n" for t in types)
    (config / "mimeapps.list").write_text(f"[Default Applications]\n{defaults}")
    env.update({"XDG_DATA_HOME": str(data), "XDG_CONFIG_HOME": str(config)})
    return env


def lines(path):
    try:
        return path.read_text().splitlines()
    except FileNotFoundError:
        return []


class NewWindowsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory()
        root = Path(cls.root.name)
        cls.record, cls.unchecked_record, cls.html_record = (root / name for name in
                                                             ("opened.txt", "unchecked.txt", "html.txt"))
        recording = register_browser(root / "recording", cls.record)
        # The same fake browser, the default for the schemes of the links kept in as well, so that
        # only the rule stands between them and it.
        unchecked = register_browser(root / "unchecked", cls.unchecked_record,
                                     ("x-scheme-handler/http", "x-scheme-handler/https",
                                      "x-scheme-handler/data", "x-scheme-handler/blob"))
        # A desktop with an application for HTML files but none for web addresses: GIO's launch
        # of "the default for an address" would fall back to the file's content type there.
        html_only = register_browser(root / "html", cls.html_record, ("text/html",))
        cls.session = Session(host=service_host(), pages={"/account": page("links.html")}).start()
        try:
            cls.run_the_user(recording, unchecked, html_only)
        except BaseException:
            cls.session.stop()
            cls.root.cleanup()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.root.cleanup()

    @classmethod
    def opened(cls):
        return lines(cls.record)

    @classmethod
    def wait_opened(cls, count, timeout=15, record=None):
        record = record or cls.record
        deadline = time.monotonic() + timeout
        while len(lines(record)) < count:
            if time.monotonic() >= deadline:
                raise HarnessError(f"the browser was given {lines(record)} within {timeout} s, expected {count} addresses")
            time.sleep(0.1)

    @classmethod
    def click(cls, window, targets, name):
        """A real click at the centre of the page's target `name`; the page's report of it."""
        geometry = window.geometry()
        x, y = targets[name]
        cls.session.display.tool("xdotool", "mousemove", "--sync", str(geometry.x + x), str(geometry.y + y),
                                 "click", "1")
        while True:
            report = cls.session.server.wait_report(timeout=15).data
            if report.get("clicked") == name:
                return report

    @classmethod
    def run_the_user(cls, recording, unchecked, html_only):
        s = cls.session
        app, window = s.launch_window([program("NURT_EXECUTABLE")], "NURT", env=recording)
        ready = s.server.wait_report(timeout=60).data
        cls.origin, targets, cls.addresses = ready["origin"], ready["targets"], ready["addresses"]
        window.wait_drawn()
        cls.outcomes = {}

        def quiet(name):
            # A click that should open nothing: the page saw it, and the browser got nothing new
            # for longer than the one-a-second interval.
            before = len(cls.opened())
            report = cls.click(window, targets, name)
            time.sleep(2.5)
            cls.outcomes[name] = cls.opened()[before:]
            return report

        cls.click(window, targets, "link")
        cls.wait_opened(1)
        cls.outcomes["link"] = cls.opened()[0:1]
        time.sleep(1.2)
        cls.script_results = cls.click(window, targets, "script")["results"]
        cls.wait_opened(2)
        cls.outcomes["script"] = cls.opened()[1:2]
        time.sleep(1.2)
        cls.flood_results = cls.click(window, targets, "flood")["results"]
        cls.wait_opened(3)
        time.sleep(2.5)
        cls.outcomes["flood"] = cls.opened()[2:]
        for name in KEPT_IN + ("post",):
            quiet(name)
        cls.all_opened = cls.opened()
        cls.exit_status = app.close_and_wait(window)
        cls.stderr = app.stderr()

        # The test build without the checks: the same links, each a second apart.
        app, window = s.launch_window([program("NURT_UNCHECKED_LINKS")], "NURT", env=unchecked)
        ready = s.server.wait_report(timeout=60).data
        targets, cls.unchecked_addresses = ready["targets"], ready["addresses"]
        window.wait_drawn()
        for count, name in enumerate(KEPT_IN, 1):
            cls.click(window, targets, name)
            cls.wait_opened(count, record=cls.unchecked_record)
            time.sleep(1.2)
        cls.unchecked_opened = lines(cls.unchecked_record)
        cls.unchecked_exit = app.close_and_wait(window)
        cls.unchecked_stderr = app.stderr()
        cls.engine_requests = sorted({r.path for r in s.server.requests() if r.path.startswith("/opened")})

        # Where no application is the default for web addresses, the user is told, in a message
        # of the window, and the application for HTML files is not started either.
        app, window = s.launch_window([program("NURT_EXECUTABLE")], "NURT", env=html_only)
        targets = s.server.wait_report(timeout=60).data["targets"]
        window.wait_drawn()
        cls.click(window, targets, "link")
        message = s.display.wait_for_window(FAILURE, timeout=15)
        cls.failure_transient_for = message.property_text("WM_TRANSIENT_FOR")
        cls.failure_window = window.id
        cls.failure_stays = s.display.find_windows("NURT") == [window]
        time.sleep(2)
        cls.html_opened = lines(cls.html_record)
        # Closed with the message still open, the run ends as a close always does.
        cls.failure_exit = app.close_and_wait(window)
        cls.failure_stderr = app.stderr()
        print(f"\nopened by the browser: {cls.all_opened}; without the checks: {cls.unchecked_opened}; "
              f"asked of the engine: {cls.engine_requests}", file=sys.stderr)

    def test_the_page_is_the_remote_account_page(self):
        self.assertEqual(self.origin, f"https://{service_host()}")

    def test_a_link_and_a_window_open_each_give_the_browser_their_address_once(self):
        self.assertEqual(self.outcomes["link"], [f"{self.origin}/opened/link"])
        self.assertEqual(self.outcomes["script"], [f"{self.origin}/opened/script"])

    def test_fifty_opens_from_one_click_give_the_browser_one_address(self):
        self.assertEqual(self.outcomes["flood"], [f"{self.origin}/opened/flood/0"])

    def test_data_blob_and_loopback_links_and_a_posted_form_give_the_browser_nothing(self):
        for name in KEPT_IN + ("post",):
            with self.subTest(name):
                self.assertEqual(self.outcomes[name], [])
        self.assertEqual(len(self.all_opened), 3, self.all_opened)

    def test_without_the_rule_s_checks_the_same_links_would_leave(self):
        self.assertTrue(self.unchecked_addresses["blob"].startswith(f"blob:{self.origin}/"), self.unchecked_addresses)
        self.assertEqual(self.unchecked_opened, [self.unchecked_addresses[name] for name in KEPT_IN])
        self.assertEqual(self.unchecked_addresses["data"], self.addresses["data"])
        self.assertEqual(self.unchecked_exit, 0, self.unchecked_stderr)

    def test_the_engine_loads_none_of_them_and_the_page_learns_only_null(self):
        self.assertEqual(self.engine_requests, [])
        self.assertEqual(self.script_results, ["null"])
        self.assertEqual(self.flood_results, ["null"] * FLOOD)

    def test_the_run_ends_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertNotIn("CRITICAL", self.stderr)

    def test_no_default_for_web_addresses_opens_nothing_and_is_reported_in_a_message_of_the_window(self):
        self.assertEqual(self.html_opened, [])
        self.assertEqual(self.failure_transient_for, f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{self.failure_window:x}")
        self.assertTrue(self.failure_stays)
        self.assertEqual(self.failure_exit, 0, self.failure_stderr)
        self.assertNotIn("CRITICAL", self.failure_stderr)


if __name__ == "__main__":
    unittest.main()
