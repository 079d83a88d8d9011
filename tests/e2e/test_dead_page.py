"""A page whose web process ends (killed, or crashed by an abort) leaves a notice in the window
for the address the view had, with a Reload button that has the keyboard focus. Nothing loads
by itself; Return loads that address again, and the page and the bridge come back."""

import os
import signal
import time
import unittest

from nurt_harness import Session, program, service_host

from e2e_support import page, web_process

# The window opens on /account, which goes on to /settled: the notice must name the latter.
ACCOUNT = """<!doctype html><title>Account</title><script>location.replace("/settled");</script>"""
SETTLED = """<!doctype html><title>Settled</title><h1>Your account</h1>
<script>fetch("/report", {method: "POST", body: JSON.stringify({at: location.pathname})});</script>"""
CRASHED = "This page stopped because the process that showed it ended unexpectedly."
# How soon the notice shows, and how long nothing may load by itself.
NOTICE_SECONDS = 2.0
QUIET_SECONDS = 8.0


def notice_shown(tree):
    button = tree.find("push button", "Reload")
    return button is not None and "showing" in button.states


class DeadPageTest(unittest.TestCase):
    def kill_and_see_the_notice(self, session, app, sig):
        """Ends the web process with `sig`; returns the tree once the notice shows, and the
        seconds that took."""
        web = web_process(app.pid)
        killed = time.monotonic()
        os.kill(web, sig)
        tree = session.accessibility.wait_for(app.pid, notice_shown, timeout=NOTICE_SECONDS)
        return tree, time.monotonic() - killed

    def test_a_killed_or_crashed_page_waits_for_the_user_s_reload(self):
        pages = {"/account": ACCOUNT, "/settled": SETTLED}
        with Session(host=service_host(), pages=pages, accessibility=True) as session:
            for sig in (signal.SIGKILL, signal.SIGABRT):
                with self.subTest(signal=sig.name):
                    app, window = session.launch_window([program("NURT_EXECUTABLE")], "NURT")
                    try:
                        self.assertEqual(session.server.wait_report(timeout=60).data, {"at": "/settled"})
                        # No window manager gives the window the focus: the test does, as a click would.
                        session.display.tool("xdotool", "windowfocus", "--sync", str(window.id))
                        tree, seconds = self.kill_and_see_the_notice(session, app, sig)
                        print(f"\n{sig.name}: notice after {seconds:.2f} s", flush=True)
                        self.assertIsNotNone(tree.find("label", CRASHED), tree.outline())
                        self.assertIsNotNone(tree.find("label", f"https://{service_host()}/settled"), tree.outline())
                        self.assertEqual((tree.focused().role, tree.focused().name), ("push button", "Reload"))
                        self.assertIsNone(tree.find("heading", "Your account"), tree.outline())

                        asked = len(session.server.requests())
                        time.sleep(QUIET_SECONDS)
                        self.assertEqual(session.server.requests()[asked:], [])

                        session.display.tool("xdotool", "key", "Return")
                        self.assertEqual(session.server.wait_report(timeout=30).data, {"at": "/settled"})
                        self.assertEqual([r.path for r in session.server.requests()[asked:] if r.path != "/report"],
                                         ["/settled"])
                        tree = session.accessibility.wait_for(app.pid, lambda t: t.find("heading", "Your account"))
                        self.assertFalse(notice_shown(tree), tree.outline())

                        if sig == signal.SIGKILL:
                            # A page that dies again shows the notice again, and again loads nothing.
                            tree, _ = self.kill_and_see_the_notice(session, app, sig)
                            self.assertIsNotNone(tree.find("label", CRASHED), tree.outline())
                            asked = len(session.server.requests())
                            time.sleep(2)
                            self.assertEqual(session.server.requests()[asked:], [])
                            # The window's reload key acts on the notice as Reload does.
                            session.display.tool("xdotool", "key", "F5")
                            self.assertEqual(session.server.wait_report(timeout=30).data, {"at": "/settled"})
                            session.accessibility.wait_for(app.pid, lambda t: t.find("heading", "Your account"))

                        self.assertEqual(app.close_and_wait(window), 0, app.stderr())
                    finally:
                        # Ended whatever happens: a later launch on the session's bus would hand over to it.
                        app.stop()


class DeadLocalPageTest(unittest.TestCase):
    def test_after_a_reload_the_bridge_answers_a_local_page_again(self):
        with Session(host=service_host(), pages={"/frame.html": page("frame.html"), "/account": "unused"},
                     accessibility=True) as session:
            app, window = session.launch_window([program("NURT_LOCAL_ROAD")], "NURT")
            first = session.server.wait_report(timeout=90).data
            self.assertEqual(first["granted"]["name"], {"answer": "NURT"})
            session.display.tool("xdotool", "windowfocus", "--sync", str(window.id))
            web = web_process(app.pid)
            os.kill(web, signal.SIGKILL)
            tree = session.accessibility.wait_for(app.pid, notice_shown, timeout=NOTICE_SECONDS)
            self.assertIsNotNone(tree.find("label", "local://localhost/road.html"), tree.outline())
            session.display.tool("xdotool", "key", "Return")
            again = session.server.wait_report(timeout=90).data
            self.assertEqual(again["origin"], "local://localhost")
            self.assertEqual(again["granted"], first["granted"])
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
