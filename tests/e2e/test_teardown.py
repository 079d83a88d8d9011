"""Failures that end the run while something is still under way: a local-asset request inside
the asset provider (a test build whose provider holds one request until another has raised a
failure), and a page dialog open when a follower of its window's destruction raises one."""

import sys
import unittest

from nurt_harness import Session

from e2e_support import program


class FailureDuringALocalRequestTest(unittest.TestCase):
    def test_the_run_ends_with_101_and_the_report(self):
        with Session(network=False) as session:
            app = session.launch([program("NURT_TEARDOWN")])
            status = app.wait(timeout=60)
            stderr = app.stderr()
        print(f"\nfailure during a local request: exit {status}, stderr:\n{stderr}", file=sys.stderr)
        # Never a signal, nor the sanitizer's exit after a use of freed memory.
        self.assertEqual(status, 101, stderr)
        self.assertRegex(stderr, r"\nthread '[^']+' \(\d+\) failed at tests/e2e/teardown_app\.cc:\d+:\d+:\n"
                                 r"the test provider failed while another request was held in it\n")
        for fault in ("AddressSanitizer", "runtime error:", "released while a call"):
            self.assertNotIn(fault, stderr)


class FailureWithAPageDialogOpenTest(unittest.TestCase):
    """The window is closed while a save or print dialog is open, and a follower of its
    destruction raises: the dialog goes with its window all the same, and nothing reaches into
    the finalized window when the backend is destroyed."""

    def close_with_the_dialog_open(self, which, title):
        with Session(network=False) as session:
            app, window = session.launch_window([program("NURT_DIALOG_TEARDOWN"), which], "NURT")
            session.display.wait_for_window(title, timeout=30)
            status = app.close_and_wait(window, timeout=60)
            stderr = app.stderr()
        print(f"\n{which} dialog open when the failure came: exit {status}, stderr:\n{stderr}", file=sys.stderr)
        self.assertEqual(status, 101, stderr)
        self.assertRegex(stderr, r"\nthread '[^']+' \(\d+\) failed at tests/e2e/dialog_teardown_app\.cc:\d+:\d+:\n"
                                 r"a follower of the window's destruction failed\n")
        # GObject's warning of a handler disconnected from an instance that is gone, as much as
        # the sanitizer's report of a use of freed memory.
        for fault in ("AddressSanitizer", "runtime error:", "CRITICAL", "GLib-GObject"):
            self.assertNotIn(fault, stderr)

    def test_a_save_dialog(self):
        self.close_with_the_dialog_open("save", "Save File")

    def test_a_print_dialog(self):
        self.close_with_the_dialog_open("print", "Print")


if __name__ == "__main__":
    unittest.main()
