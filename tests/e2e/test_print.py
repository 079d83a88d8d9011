"""Printing against the real NURT and the real engine: the remote account page calls print().
The print dialog is the desktop's, non-modal and transient for the window, under the shell's
rule for page dialogs. A page that calls print() again after every cancel gets one dialog at a
time and a pause after each cancel that doubles; the window closes with the dialog open and
the run ends with 0. Accepting the dialog's file printer writes a PDF of the page as it stands
at that moment, not as it stood at print()."""

import json
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from nurt_harness import Page, Session, program, service_host

from e2e_support import page, wait_for

DIALOG = "Print"
FIRST_PAUSE = 3.0  # seconds without a dialog for the web view after a first cancel
SECOND_PAUSE = 6.0  # and after a second cancel in a row
PRINTED_TEXT = "NURT printed this page"
TEXT_AT_PRINT = "the text when the page called print"
TEXT_AT_ACCEPT = "the text when the user accepted"


def pdf_text(path):
    return subprocess.run(["pdftotext", str(path), "-"], check=True, capture_output=True, text=True).stdout


class PrintPage:
    """One run of NURT on the print test page, driven through the server's /step."""

    def __init__(self, session, cwd):
        self.session = session
        self.steps = 0
        # The file printer proposes output.pdf in the program's working folder.
        self.cwd = Path(cwd)
        self.app, self.window = session.launch_window([program("NURT_EXECUTABLE")], "NURT", cwd=cwd)
        self.ready = session.server.wait_report(timeout=60).data

    def step(self, **step):
        self.steps += 1
        self.session.server.set_page("/step", Page(json.dumps({"n": self.steps, **step}).encode(), "application/json"))

    def wait_step_report(self, timeout=30):
        while True:
            report = self.session.server.wait_report(timeout=timeout).data
            if report.get("step") == self.steps:
                return report

    def dialogs(self):
        return self.session.display.find_windows(DIALOG)

    def keys(self, window, *keys):
        display = self.session.display
        display.tool("xdotool", "windowfocus", "--sync", str(window.id))
        display.tool("xdotool", "key", *keys)

    def print_calls(self, since, until=float("inf")):
        return len([r for r in self.session.server.requests()
                    if r.path.startswith("/printed/") and since <= r.at < until])

    def cancel_and_wait_out_the_pause(self, dialog, pause):
        """Escape on `dialog`; returns (seconds until the next dialog, dialogs seen before the
        pause was over, print() calls during the pause)."""
        escaped_at = time.monotonic()
        self.keys(dialog, "Escape")
        dialog.wait_gone(timeout=10)
        seen = []
        while time.monotonic() < escaped_at + pause - 0.5:
            seen += self.dialogs()
            time.sleep(0.1)
        self.session.display.wait_for_window(DIALOG, timeout=pause + 30)
        return time.monotonic() - escaped_at, seen, self.print_calls(escaped_at, escaped_at + pause - 0.5)

    def accept_into_pdf(self, dialog, timeout=60):
        """Chooses the dialog's one printer, "Print to File", and its Print button (by their
        keys), which prints to output.pdf in the working folder; the PDF's text."""
        self.keys(dialog, "Down")
        time.sleep(0.5)
        self.keys(dialog, "alt+p")
        dialog.wait_gone(timeout=10)
        output = self.cwd / "output.pdf"

        def complete():
            try:
                return pdf_text(output)
            except (FileNotFoundError, subprocess.CalledProcessError):
                return None
        # The engine writes the file after the dialog has gone; it is whole once it parses.
        text = wait_for(complete, timeout, f"no readable {output}")
        kept = self.cwd / f"printed-{self.steps}.pdf"
        shutil.move(output, kept)
        return text


class PrintLoopTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # On a session bus, as on a desktop: the sandboxed web process's bus proxy warns without one.
        cls.session = Session(host=service_host(), pages={"/account": page("print.html"),
                                                          "/step": Page(b'{"n": 0}', "application/json")},
                              bus=True).start()
        try:
            cls.run_the_user()
        finally:
            cls.session.stop()
            cls.cwd.cleanup()

    @classmethod
    def run_the_user(cls):
        cls.cwd = tempfile.TemporaryDirectory()
        p = cls.page = PrintPage(cls.session, cls.cwd.name)
        started = time.monotonic()
        timeline = []

        def note(what):
            timeline.append(f"{time.monotonic() - started:6.2f} s  {what}")

        try:
            cls.loop_until_closed(p, note)
        finally:
            print("\nthe print loop:\n" + "\n".join(timeline), file=sys.stderr)

    @classmethod
    def loop_until_closed(cls, p, note):
        display = cls.session.display
        p.step(action="loop", every_ms=300)
        note("the page starts calling print() every 300 ms")
        first = display.wait_for_window(DIALOG, timeout=30)
        note("the print dialog is shown")
        cls.transient_for = first.property_text("WM_TRANSIENT_FOR")
        shown_at = time.monotonic()
        time.sleep(1.5)
        cls.calls_while_open = p.print_calls(shown_at)
        cls.dialogs_while_open = len(p.dialogs())
        note(f"{cls.calls_while_open} more print() calls while it is open; {cls.dialogs_while_open} dialog")

        cls.first_pause = p.cancel_and_wait_out_the_pause(first, FIRST_PAUSE)
        note(f"Escape; the next dialog {cls.first_pause[0]:.2f} s later "
             f"({len(cls.first_pause[1])} sightings before) though the page called print() {cls.first_pause[2]} times")
        second = display.wait_for_window(DIALOG, timeout=5)
        cls.second_pause = p.cancel_and_wait_out_the_pause(second, SECOND_PAUSE)
        note(f"Escape again; the next dialog {cls.second_pause[0]:.2f} s later ({len(cls.second_pause[1])} "
             f"sightings before) though the page called print() {cls.second_pause[2]} times")
        cls.dialogs_before_close = len(p.dialogs())

        close_at = time.monotonic()
        cls.exit_status = p.app.close_and_wait(p.window)
        note(f"the window is closed with the dialog open: exit {cls.exit_status} "
             f"{time.monotonic() - close_at:.2f} s later")
        cls.stderr = p.app.stderr()

    def test_the_dialog_belongs_to_the_window_and_comes_one_at_a_time(self):
        self.assertEqual(self.page.ready["origin"], f"https://{service_host()}")
        self.assertEqual(self.transient_for, f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{self.page.window.id:x}")
        # The page ran on and called print() again while the dialog was open.
        self.assertGreaterEqual(self.calls_while_open, 3)
        self.assertEqual(self.dialogs_while_open, 1)

    def test_each_cancel_pauses_the_dialogs_twice_as_long_as_the_one_before(self):
        for pause, (reopened_after, seen, calls) in ((FIRST_PAUSE, self.first_pause),
                                                     (SECOND_PAUSE, self.second_pause)):
            with self.subTest(pause=pause):
                self.assertEqual(seen, [])
                self.assertGreaterEqual(calls, 5)
                self.assertGreaterEqual(reopened_after, pause)
                # Calls during the pause did not lengthen it.
                self.assertLess(reopened_after, pause + 2.0)
        self.assertEqual(self.dialogs_before_close, 1)

    def test_closing_the_window_with_the_dialog_open_ends_the_run_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertNotIn("CRITICAL", self.stderr)
        self.assertNotIn("WARNING", self.stderr)


class PrintToFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # On a session bus, as on a desktop: the sandboxed web process's bus proxy warns without one.
        cls.session = Session(host=service_host(), pages={"/account": page("print.html"),
                                                          "/step": Page(b'{"n": 0}', "application/json")},
                              bus=True).start()
        cwd = tempfile.TemporaryDirectory()
        try:
            p = PrintPage(cls.session, cwd.name)
            display = cls.session.display
            p.step(action="print", text=PRINTED_TEXT)
            cls.printed = p.accept_into_pdf(display.wait_for_window(DIALOG, timeout=30))
            # The page removes its text right after print(), and writes another while the
            # dialog is open: it runs on meanwhile.
            p.step(action="print", text=TEXT_AT_PRINT, after=TEXT_AT_ACCEPT)
            dialog = display.wait_for_window(DIALOG, timeout=30)
            cls.changed_while_open = p.wait_step_report(timeout=10)["text"]
            cls.dialogs_when_changed = len(p.dialogs())
            cls.changed = p.accept_into_pdf(dialog)
            cls.exit_status = p.app.close_and_wait(p.window)
            cls.stderr = p.app.stderr()
        finally:
            cls.session.stop()
            cwd.cleanup()
        print(f"\nprinted to a file: {cls.printed!r}; printed after the page changed: {cls.changed!r}",
              file=sys.stderr)

    def test_the_file_printer_writes_the_page_text(self):
        self.assertIn(PRINTED_TEXT, self.printed)

    def test_the_page_runs_on_and_prints_as_it_stands_at_accept(self):
        self.assertEqual(self.changed_while_open, TEXT_AT_ACCEPT)
        self.assertEqual(self.dialogs_when_changed, 1)
        self.assertIn(TEXT_AT_ACCEPT, self.changed)
        self.assertNotIn(TEXT_AT_PRINT, self.changed)

    def test_the_run_ends_with_zero_and_a_quiet_standard_error(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertNotIn("CRITICAL", self.stderr)
        self.assertNotIn("WARNING", self.stderr)


if __name__ == "__main__":
    unittest.main()
