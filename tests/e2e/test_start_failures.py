"""How the real NURT ends when it cannot start: no display, and a web view that cannot be made."""

import tempfile
import unittest
from pathlib import Path

from nurt_harness import Session

from e2e_support import program


class NoDisplayTest(unittest.TestCase):
    def test_the_run_operation_error_ends_the_process_with_101(self):
        with Session(display=False, network=False) as session:
            app = session.launch([program("NURT_EXECUTABLE")])
            status = app.wait(timeout=60)
            stderr = app.stderr()
        self.assertEqual(status, 101, stderr)
        self.assertIn('running the application failed: EventLoopCreation { "failed to initialise GTK: '
                      'no display could be opened" }', stderr)


class SetupFailureTest(unittest.TestCase):
    def test_a_web_view_that_cannot_be_made_stops_the_setup_with_101(self):
        with Session(network=False) as session, tempfile.TemporaryDirectory() as scratch:
            blocker = Path(scratch) / "not-a-folder"
            blocker.write_text("a file where the profile's parent folder should be")
            app = session.launch([program("NURT_EXECUTABLE")], env={"XDG_DATA_HOME": str(blocker)})
            status = app.wait(timeout=60)
            stderr = app.stderr()
        self.assertEqual(status, 101, stderr)
        self.assertIn(f"Failed to setup app: cannot create the folder {blocker}/app.nurt: Not a directory", stderr)
        self.assertNotIn("running the application failed", stderr)


if __name__ == "__main__":
    unittest.main()
