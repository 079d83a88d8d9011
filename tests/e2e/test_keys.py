"""The keys a browser window answers to, pressed as a user does (xdotool through XTEST, with
the pointer over the window), against the real NURT and the real engine: reload, reload past
the cache, find in the page (read through the accessibility tree), print, back and forward,
and the zoom keys, which the window "main" leaves off. A key goes to the page first."""

import re
import sys
import time
import unittest
from urllib.parse import urlsplit

from nurt_harness import HarnessError, Page, Session, program, service_host

from e2e_support import page, wait_for

HTML = "text/html; charset=utf-8"
FIND_LABEL = "Find in page"
COUNT = re.compile(r"^(\d+ of \d+|No matches|More than \d+ matches)$")


class KeysRun:
    """One NURT on the keys page, and what its user does with the keys."""

    def __init__(self, session, argv):
        self.session = session
        self.server = session.server
        self.display = session.display
        self.app, self.window = session.launch_window(argv, "NURT")
        self.timeline = []
        self.started = time.monotonic()

    def note(self, what):
        self.timeline.append(f"{time.monotonic() - self.started:6.2f} s  {what}")

    def point_at_window(self):
        g = self.window.geometry()
        self.display.tool("xdotool", "mousemove", str(g.x + g.width // 2), str(g.y + g.height // 2))

    def press(self, *keys):
        """Real key presses: XTEST reaches the window under the pointer."""
        self.point_at_window()
        self.display.tool("xdotool", "key", "--delay", "80", *keys)
        self.note("keys " + " ".join(keys))

    def type(self, text):
        self.point_at_window()
        self.display.tool("xdotool", "type", "--delay", "80", text)
        self.note(f"types {text!r}")

    def click(self, button):
        self.point_at_window()
        self.display.tool("xdotool", "click", str(button))
        self.note(f"mouse button {button}")

    def wheel_with_control(self, button):
        self.point_at_window()
        self.display.tool("xdotool", "keydown", "ctrl", "click", str(button), "keyup", "ctrl")
        self.note(f"Ctrl+wheel ({button})")

    def wait_report(self, timeout=20, **fields):
        """The next report whose data has `fields`; reports before it are skipped."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise HarnessError(f"no report with {fields} within {timeout} s")
            data = self.server.wait_report(timeout=left).data
            if all(data.get(k) == v for k, v in fields.items()):
                return data

    def reports_for(self, seconds):
        time.sleep(seconds)
        return [r.data for r in self.server.take_reports()]

    def page_requests(self, path="/account"):
        return [r for r in self.server.requests()
                if r.method == "GET" and urlsplit(r.path).path == path]

    def size(self):
        """The page's (innerWidth, innerHeight), as it reports them on a plain key."""
        self.server.take_reports()
        self.press("i")
        data = self.wait_report(kind="key", key="i")
        return data["width"], data["height"]

    def width(self):
        return self.size()[0]

    def tree(self):
        return self.session.accessibility.read_tree(self.app.pid)

    def find_bar(self, tree):
        """(the find entry, the count beside it) as a screen reader reads them; the entry is
        None when the tree has none that is showing."""
        for node in tree.walk():
            entries = [c for c in node.children if c.name == FIND_LABEL]
            if entries:
                entry = entries[0]
                if "showing" not in entry.states:
                    return None, None
                counts = [c.name for c in node.children if c.role == "label" and COUNT.match(c.name or "")]
                return entry, (counts[0] if counts else "")
        return None, None

    def wait_count(self, expected, timeout=15):
        seen = []

        def shown():
            entry, count = self.find_bar(self.tree())
            seen[:] = [count if entry is not None else "no find bar"]
            return entry is not None and count == expected
        try:
            wait_for(shown, timeout, f"the find bar did not show {expected!r}")
        except HarnessError as e:
            raise HarnessError(f"{e}; it shows {seen}") from None
        self.note(f"the find bar shows {expected!r}")
        return expected


def keys_pages(first_fails=False):
    keys = page("keys.html").encode()
    first = Page(keys, HTML, cut_after=0) if first_fails else Page(keys, HTML)
    return {"/account": first, "/second": page("second.html")}


class KeysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session(host=service_host(), pages=keys_pages(first_fails=True), accessibility=True).start()
        cls.run_ = None
        try:
            cls.run_ = KeysRun(cls.session, [program("NURT_EXECUTABLE")])
            cls.use_the_keys(cls.run_)
            cls.exit_status = cls.run_.app.close_and_wait(cls.run_.window)
        finally:
            if cls.run_ is not None:
                print("\nthe keys:\n" + "\n".join(cls.run_.timeline), file=sys.stderr)
            cls.session.stop()

    @classmethod
    def use_the_keys(cls, r):
        server = r.server
        # The first load breaks off: the engine's error page, as without a connection.
        server.wait_request("/account", timeout=60)
        time.sleep(2)
        r.display.tool("xdotool", "windowfocus", "--sync", str(r.window.id))
        server.set_page("/account", Page(page("keys.html").encode(), HTML))
        r.press("F5")
        cls.from_error_page = r.wait_report(kind="show", page="/account")
        r.note("the error page reloaded into the page")

        before = len(r.page_requests())
        r.press("alt+Left")
        cls.back_without_history = [d for d in r.reports_for(1.5) if d.get("kind") == "show"]
        cls.requests_back_without_history = len(r.page_requests()) - before

        cls.reloads = {}
        for keys in ("F5", "ctrl+r", "shift+F5", "ctrl+shift+r"):
            before = len(r.page_requests())
            server.take_reports()
            r.press(keys)
            r.wait_report(kind="show", page="/account")
            new = r.page_requests()[before:]
            cls.reloads[keys] = [q.cache_control for q in new]
            r.note(f"{keys}: {len(new)} request(s), Cache-Control {cls.reloads[keys]}")

        # Find in the page. The bar takes its height from the page, not from the window.
        cls.size_before_find = r.size()
        server.take_reports()
        r.press("ctrl+f")
        cls.find_opened = wait_for(lambda: r.find_bar(r.tree())[0], 15, "no find bar after Ctrl+F")
        resized = [r.wait_report(kind="resize")] + [d for d in r.reports_for(1) if d.get("kind") == "resize"]
        cls.height_with_find_bar = resized[-1]["height"]
        cls.window_with_find_bar = r.window.geometry()
        cls.min_size_with_find_bar = r.window.normal_hints().min_size
        r.note(f"the page's height {cls.size_before_find[1]} before the find bar, {cls.height_with_find_bar} with it")
        r.type("kumquat")
        cls.counts = [r.wait_count("1 of 3")]
        for keys, expected in (("F3", "2 of 3"), ("Return", "3 of 3"), ("F3", "1 of 3"),
                               ("shift+Return", "3 of 3"), ("shift+F3", "2 of 3")):
            r.press(keys)
            cls.counts.append(r.wait_count(expected))
        r.type("x")
        cls.counts.append(r.wait_count("No matches"))
        cls.no_match_error = True
        r.press("BackSpace")
        cls.counts.append(r.wait_count("1 of 3"))
        # The keys act with the focus in the bar, and a new page searches again from its top.
        r.press("F3")
        cls.counts.append(r.wait_count("2 of 3"))
        server.take_reports()
        r.press("F5")
        r.wait_report(kind="show", page="/account")
        cls.counts.append(r.wait_count("1 of 3"))
        r.press("ctrl+f")
        cls.entry_focused_again = wait_for(lambda: "focused" in (r.find_bar(r.tree())[0] or _NONE).states, 10,
                                           "the entry lost the focus on Ctrl+F")
        r.press("Escape")
        wait_for(lambda: r.find_bar(r.tree())[0] is None, 10, "the find bar stayed after Escape")
        cls.bar_gone = True
        r.note("the find bar is gone")
        # The focus is back in the page: a plain key reaches its script, and the page has its
        # height again.
        cls.size_after_find = r.size()
        # F3 opens the closed bar, which searches the text of the last time again.
        r.press("F3")
        cls.reopened_count = r.wait_count("1 of 3")
        r.press("Escape")
        wait_for(lambda: r.find_bar(r.tree())[0] is None, 10, "the find bar stayed after the second Escape")

        # Print.
        r.press("ctrl+p")
        dialog = r.display.wait_for_window("Print", timeout=20)
        r.note("the print dialog is shown")
        cls.print_dialog_transient = dialog.property_text("WM_TRANSIENT_FOR")
        r.display.tool("xdotool", "windowfocus", "--sync", str(dialog.id))
        # While the dialog has the focus the window's keys do not act.
        before = len(r.page_requests())
        r.display.tool("xdotool", "key", "F5", "ctrl+r")
        time.sleep(1.5)
        cls.requests_with_dialog_focused = len(r.page_requests()) - before
        r.note(f"F5 and Ctrl+R in the print dialog: {cls.requests_with_dialog_focused} requests")
        r.display.tool("xdotool", "key", "Escape")
        dialog.wait_gone(timeout=10)
        cancelled_at = time.monotonic()
        r.display.tool("xdotool", "windowfocus", "--sync", str(r.window.id))
        r.press("ctrl+p")
        again = r.display.wait_for_window("Print", timeout=20)
        cls.second_dialog_after = time.monotonic() - cancelled_at
        r.note(f"the print dialog again {cls.second_dialog_after:.2f} s after the user's cancel")
        r.display.tool("xdotool", "windowfocus", "--sync", str(again.id))
        r.display.tool("xdotool", "key", "Escape")
        again.wait_gone(timeout=10)
        r.display.tool("xdotool", "windowfocus", "--sync", str(r.window.id))

        # The zoom keys are off in "main".
        cls.width_before_zoom = r.width()
        r.press("ctrl+plus", "ctrl+plus", "ctrl+equal", "ctrl+KP_Add", "ctrl+minus", "ctrl+KP_Subtract")
        r.wheel_with_control(4)
        r.wheel_with_control(5)
        r.wheel_with_control(4)
        cls.width_after_zoom = r.width()
        r.note(f"innerWidth {cls.width_before_zoom} before the zoom keys, {cls.width_after_zoom} after")

        # History.
        cls.history = []
        r.press("n")
        cls.history.append(r.wait_report(kind="show", page="/second")["page"])
        for step, expected in ((lambda: r.press("alt+Left"), "/account"), (lambda: r.press("alt+Right"), "/second"),
                               (lambda: r.click(8), "/account"), (lambda: r.click(9), "/second"),
                               (lambda: r.press("XF86Back"), "/account"), (lambda: r.press("XF86Forward"), "/second"),
                               (lambda: r.press("XF86Back"), "/account")):
            server.take_reports()
            step()
            cls.history.append(r.wait_report(kind="show", page=expected)["page"])
            r.note(f"shows {expected}")

        # A page that takes F5 for itself is not reloaded.
        r.press("k")
        r.wait_report(kind="show", page="/account?keep=F5")
        before = len(r.page_requests())
        server.take_reports()
        r.press("F5")
        cls.kept_key = r.wait_report(kind="key", key="F5")
        time.sleep(2)
        cls.requests_after_kept_f5 = len(r.page_requests()) - before
        cls.shows_after_kept_f5 = [d for d in server.take_reports() if d.get("kind") == "show"]
        r.note(f"F5 kept by the page: {cls.requests_after_kept_f5} requests")

    def test_the_error_page_reloads(self):
        self.assertEqual(self.from_error_page["page"], "/account")

    def test_back_without_history_does_nothing(self):
        self.assertEqual(self.back_without_history, [])
        self.assertEqual(self.requests_back_without_history, 0)

    def test_reload_and_reload_past_the_cache(self):
        self.assertEqual(self.reloads["F5"], [None])
        self.assertEqual(self.reloads["ctrl+r"], [None])
        self.assertEqual(self.reloads["shift+F5"], ["no-cache"])
        self.assertEqual(self.reloads["ctrl+shift+r"], ["no-cache"])

    def test_find_in_the_page(self):
        self.assertEqual(self.counts, ["1 of 3", "2 of 3", "3 of 3", "1 of 3", "3 of 3", "2 of 3", "No matches",
                                       "1 of 3", "2 of 3", "1 of 3"])
        self.assertIn("focused", self.find_opened.states)
        self.assertTrue(self.bar_gone)
        self.assertEqual(self.reopened_count, "1 of 3")

    def test_the_find_bar_takes_its_height_from_the_page(self):
        width, height = self.size_before_find
        self.assertLess(self.height_with_find_bar, height - 20)
        self.assertGreater(self.height_with_find_bar, height - 100)
        self.assertEqual((self.window_with_find_bar.width, self.window_with_find_bar.height), (1200, 820))
        self.assertEqual(self.min_size_with_find_bar, (960, 640))
        # After Escape the page has the keyboard and its whole height again.
        self.assertEqual(self.size_after_find, (width, height))

    def test_print_dialog_for_the_users_request(self):
        self.assertTrue(self.print_dialog_transient)
        self.assertEqual(self.requests_with_dialog_focused, 0)
        # The user's own cancel starts no pause (a page's starts one of 3 s).
        self.assertLess(self.second_dialog_after, 2.5)

    def test_zoom_keys_are_off(self):
        self.assertEqual(self.width_after_zoom, self.width_before_zoom)

    def test_back_and_forward(self):
        self.assertEqual(self.history, ["/second", "/account", "/second", "/account", "/second", "/account",
                                        "/second", "/account"])

    def test_a_key_the_page_takes_is_the_pages(self):
        self.assertTrue(self.kept_key["kept"])
        self.assertEqual(self.requests_after_kept_f5, 0)
        self.assertEqual(self.shows_after_kept_f5, [])

    def test_close_ends_with_0(self):
        self.assertEqual(self.exit_status, 0)


class _NoNode:
    states = frozenset()


_NONE = _NoNode()


class MenuAcceleratorTest(unittest.TestCase):
    """A page of the local origin puts Ctrl+R on a menu of its window: the menu's accelerator
    comes before the key table, and F5 still reloads the local page."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session(host=service_host()).start()
        r = None
        try:
            r = KeysRun(cls.session, [program("NURT_LOCAL_ROAD"), "/menu_keys.html"])
            r.wait_report(kind="load", timeout=60)
            r.display.tool("xdotool", "windowfocus", "--sync", str(r.window.id))
            r.press("ctrl+r")
            cls.activation = r.wait_report(kind="menu")
            cls.loads_after_ctrl_r = [d for d in r.reports_for(1.5) if d.get("kind") in ("load", "error")]
            r.note(f"Ctrl+R: the menu item, and {len(cls.loads_after_ctrl_r)} loads")
            r.press("F5")
            cls.reloaded = r.wait_report(kind="load")
            r.note("F5 reloaded the local page")
            cls.exit_status = r.app.close_and_wait(r.window)
        finally:
            if r is not None:
                print("\nthe menu's accelerator:\n" + "\n".join(r.timeline), file=sys.stderr)
            cls.session.stop()

    def test_the_menu_accelerator_comes_first(self):
        self.assertEqual(self.activation["id"], "page-reload")
        self.assertEqual(self.loads_after_ctrl_r, [])

    def test_the_keys_act_on_the_local_origin(self):
        self.assertEqual(self.reloaded["kind"], "load")

    def test_close_ends_with_0(self):
        self.assertEqual(self.exit_status, 0)


class ZoomKeysTest(unittest.TestCase):
    """A test build whose window "main" enables its zoom keys: the same rows zoom there."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session(host=service_host(), pages=keys_pages()).start()
        r = None
        try:
            r = KeysRun(cls.session, [program("NURT_ZOOM_KEYS")])
            r.wait_report(kind="show", page="/account", timeout=60)
            r.display.tool("xdotool", "windowfocus", "--sync", str(r.window.id))
            cls.widths = [r.width()]
            for keys in ("ctrl+plus", "ctrl+0", "ctrl+minus", "ctrl+0", "ctrl+equal", "ctrl+KP_Subtract"):
                r.press(keys)
                cls.widths.append(r.width())
            r.wheel_with_control(4)
            cls.widths.append(r.width())
            r.wheel_with_control(5)
            cls.widths.append(r.width())
            r.note(f"innerWidth {cls.widths}")
            cls.exit_status = r.app.close_and_wait(r.window)
        finally:
            if r is not None:
                print("\nthe zoom keys:\n" + "\n".join(r.timeline), file=sys.stderr)
            cls.session.stop()

    def test_zoom_keys_zoom(self):
        w = self.widths[0]
        expected = [w, w / 1.2, w, w * 1.2, w, w / 1.2, w, w / 1.2, w]
        self.assertEqual(len(self.widths), len(expected))
        for seen, zoomed in zip(self.widths, expected):
            # The engine rounds the zoomed width either way.
            self.assertAlmostEqual(seen, zoomed, delta=1, msg=self.widths)

    def test_close_ends_with_0(self):
        self.assertEqual(self.exit_status, 0)


if __name__ == "__main__":
    unittest.main()
