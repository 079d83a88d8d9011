"""The accessibility bus and the tree reader, proved on a small GTK window without NURT."""

import unittest

from nurt_harness import HarnessError, Session
from nurt_harness.a11y import PYTHON

TITLE = "accessibility probe"

# A GTK 3 window (python3-gi comes with python3-pyatspi) with a label, an entry and a button
# that holds the keyboard focus, as a screen reader meets them.
PROBE = f"""
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title={TITLE!r})
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
box.add(Gtk.Label(label="Read me aloud."))
entry = Gtk.Entry()
entry.set_text("typed text")
box.add(entry)
button = Gtk.Button(label="Press")
box.add(button)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
button.grab_focus()
Gtk.main()
"""


class AccessibilityTest(unittest.TestCase):
    def test_reads_a_window_s_tree_and_its_focus(self):
        with Session(pages={"/": "unused"}, accessibility=True) as session:
            self.assertTrue(session.accessibility.address.startswith("unix:"), session.accessibility.address)
            app, window = session.launch_window([PYTHON, "-c", PROBE], TITLE, timeout=30)
            tree = session.accessibility.wait_for(app.pid, lambda t: t.find("push button", "Press"))
            self.assertEqual(tree.role, "application")
            self.assertIsNotNone(tree.find("frame", TITLE), tree.outline())
            self.assertIsNotNone(tree.find("label", "Read me aloud."), tree.outline())
            self.assertEqual(tree.find("text").text, "typed text", tree.outline())
            # No window manager gives the window the focus: the test does, as a click would.
            session.display.tool("xdotool", "windowfocus", "--sync", str(window.id))
            tree = session.accessibility.wait_for(app.pid, lambda t: t.focused() is not None)
            self.assertEqual((tree.focused().role, tree.focused().name), ("push button", "Press"))
            self.assertEqual(app.close_and_wait(window), 0)
            # A program that is gone has no tree.
            with self.assertRaisesRegex(HarnessError, "no application of process"):
                session.accessibility.read_tree(app.pid)

    def test_without_the_bus_a_program_stays_off_it(self):
        with Session(pages={"/": "unused"}, bus=True) as session:
            self.assertIsNone(session.accessibility)
            app = session.launch([PYTHON, "-c", "import os; print(os.environ.get('NO_AT_BRIDGE'))"])
            self.assertEqual(app.wait(timeout=20), 0, app.stderr())
            self.assertEqual(app.stdout().strip(), "1")
