"""The web process runs in the engine's sandbox: namespaces of its own and a file system without
the user's files, and a screen reader still reads its page. Where bubblewrap cannot run, the
page runs unfenced and the window and standard error say so; the engine's own variable turns
the sandbox off, and standard error says that too."""

import os
import tempfile
import unittest
from pathlib import Path

from nurt_harness import Session, program, service_host

from e2e_support import web_process

ACCOUNT = """<!doctype html><title>Fenced account</title><h1>Your account</h1>
<button>Sign out</button>
<script>fetch("/report", {method: "POST", body: JSON.stringify({loaded: true})});</script>"""

# What standard error says when the page runs unfenced.
UNFENCED = "sandbox: web pages run without the sandbox"


def namespace(pid, kind):
    return os.readlink(f"/proc/{pid}/ns/{kind}")


def bubblewrap_replaced(argv):
    """`argv` run in a mount namespace of its own where /usr/bin/bwrap is /bin/false: the way,
    as root, to make bubblewrap fail as it does where the kernel refuses it namespaces."""
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
            'mount --bind /bin/false /usr/bin/bwrap && exec "$0"', *argv]


class FencedTest(unittest.TestCase):
    def test_the_web_process_sees_none_of_the_user_s_files(self):
        with Session(host=service_host(), pages={"/account": ACCOUNT}, accessibility=True) as session:
            in_tmp = tempfile.NamedTemporaryFile(dir="/tmp", prefix="nurt-marker-")
            self.addCleanup(in_tmp.close)
            app = session.launch([program("NURT_EXECUTABLE")])
            window = session.display.wait_for_window("NURT", timeout=60)
            self.assertEqual(session.server.wait_report(timeout=60).data, {"loaded": True})
            markers = [app.home / "marker-in-home", app.data_home / "app.nurt" / "marker-in-profile"]
            for marker in markers:
                marker.write_text("secret")
            markers.append(Path(in_tmp.name))
            web = web_process(app.pid)
            for kind in ("mnt", "net", "pid"):
                self.assertNotEqual(namespace(web, kind), namespace(app.pid, kind), kind)
            root = f"/proc/{web}/root"
            for marker in markers:
                self.assertTrue(marker.exists())
                self.assertFalse(os.path.exists(root + str(marker)), marker)
            # The engine's own files are there: it is the same system, read-only.
            self.assertTrue(os.path.exists(root + "/usr/lib/x86_64-linux-gnu"))

            tree = session.accessibility.wait_for(app.pid, lambda t: t.find("heading", "Your account"), timeout=60)
            self.assertIsNotNone(tree.find("frame", "NURT"), tree.outline())
            self.assertEqual(tree.find("document web").name, "Fenced account", tree.outline())
            self.assertIsNotNone(tree.find("push button", "Sign out"), tree.outline())

            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
            self.assertNotIn(UNFENCED, app.stderr())


class UnfencedTest(unittest.TestCase):
    def test_without_bubblewrap_the_page_loads_and_the_user_is_told(self):
        with Session(host=service_host(), pages={"/account": ACCOUNT}) as session:
            app = session.launch(bubblewrap_replaced([program("NURT_EXECUTABLE")]))
            window = session.display.wait_for_window("NURT", timeout=60)
            message = session.display.wait_for_window("Pages Run Unfenced", timeout=30)
            self.assertEqual(message.pid(), app.pid)
            self.assertEqual(session.server.wait_report(timeout=60).data, {"loaded": True})
            web = web_process(app.pid)
            self.assertEqual(namespace(web, "mnt"), namespace(app.pid, "mnt"))
            # Unfenced, the web process reaches the home folder: what the fenced test rules out.
            marker = app.home / "marker-in-home"
            marker.write_text("secret")
            self.assertTrue(os.path.exists(f"/proc/{web}/root{marker}"))
            # The window's close ends the run while the message is open.
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
            lines = [line for line in app.stderr().splitlines() if line.startswith(UNFENCED)]
            self.assertEqual(lines, [UNFENCED + ", because bubblewrap (/usr/bin/bwrap) cannot run here: it ended "
                                     "with status 1"], app.stderr())
            self.assertNotIn("readPIDFromPeer", app.stderr())

    def test_a_session_bus_whose_folder_is_gone_leaves_the_page_unfenced_not_ended(self):
        # An address left from a session that has ended: the engine's sandbox would end the
        # program for want of the folder it binds for its bus proxy.
        with Session(host=service_host(), pages={"/account": ACCOUNT}) as session:
            gone = "/run/nurt-e2e-ended-session"
            self.assertFalse(os.path.exists(gone))
            app, window = session.launch_window([program("NURT_EXECUTABLE")], "NURT",
                                                env={"DBUS_SESSION_BUS_ADDRESS": f"unix:path={gone}/bus"})
            session.display.wait_for_window("Pages Run Unfenced", timeout=30)
            self.assertEqual(session.server.wait_report(timeout=60).data, {"loaded": True})
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
            lines = [line for line in app.stderr().splitlines() if line.startswith(UNFENCED)]
            self.assertEqual(lines, [UNFENCED + ", because bubblewrap (/usr/bin/bwrap) cannot give pages the session "
                                     f"bus, whose folder {gone} does not exist"], app.stderr())

    def test_the_engine_s_variable_turns_the_sandbox_off_and_is_said(self):
        with Session(host=service_host(), pages={"/account": ACCOUNT}) as session:
            app, window = session.launch_window([program("NURT_EXECUTABLE")], "NURT",
                                                env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"})
            self.assertEqual(session.server.wait_report(timeout=60).data, {"loaded": True})
            web = web_process(app.pid)
            self.assertEqual(namespace(web, "mnt"), namespace(app.pid, "mnt"))
            self.assertEqual(session.display.find_windows("Pages Run Unfenced"), [])
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
            lines = [line for line in app.stderr().splitlines() if line.startswith(UNFENCED)]
            self.assertEqual(lines, [UNFENCED + ", because WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set"])
