"""A failure that ends the run while a local-asset request is still inside the asset provider:
a test build whose provider holds one request until another has raised a failure."""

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


if __name__ == "__main__":
    unittest.main()
