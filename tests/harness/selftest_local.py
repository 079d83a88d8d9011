"""The harness's helpers that need neither the namespace nor a display: a program's processes
under /proc, and the programs and host the build hands a test, proved without NURT."""

import os
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from unittest import mock

from nurt_harness import (end_process_tree, open_descriptors, process_alive, process_children,
                          process_name, process_tree, program, resident_kib, runs_under_a_sanitizer,
                          service_host, tree_pss)

# A shell in a session of its own with a child of its own, and a grandchild left to another
# parent when the subshell that started it ends; it says the grandchild's id on a line.
TREE_SCRIPT = "(sleep 60 & echo $!) ; exec sleep 60"


def wait_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() >= deadline:
            raise AssertionError(f"still not so after {timeout} s")
        time.sleep(0.02)


class ProcessesTest(unittest.TestCase):
    def start_tree(self):
        """(leader, orphaned grandchild) of a new process tree, ended after the test."""
        proc = subprocess.Popen(["sh", "-c", TREE_SCRIPT], stdout=subprocess.PIPE, start_new_session=True)
        self.addCleanup(proc.wait)
        self.addCleanup(end_process_tree, proc.pid)
        orphan = int(proc.stdout.readline())
        proc.stdout.close()
        # The leader has become the sleep that `exec` started, and the orphan the sleep its
        # subshell forked: its pid is printed before the fork has run the program.
        wait_until(lambda: process_name(proc.pid) == "sleep" and process_name(orphan) == "sleep")
        return proc, orphan

    def test_children_tree_and_names(self):
        proc, orphan = self.start_tree()
        self.assertEqual(process_name(orphan), "sleep")
        # Left to another parent: no child of the leader's, yet in its session and its tree.
        self.assertNotIn(orphan, process_children(proc.pid))
        self.assertEqual(process_tree(proc.pid), sorted([proc.pid, orphan]))
        self.assertIn(proc.pid, process_children(os.getpid()))
        # A descendant outside the root's session belongs to the tree too.
        self.assertIn(proc.pid, process_tree(os.getpid()))

    def test_end_process_tree_ends_every_member(self):
        proc, orphan = self.start_tree()
        self.assertTrue(process_alive(proc.pid) and process_alive(orphan))
        end_process_tree(proc.pid)
        # The leader stays a zombie until this process collects it: not alive all the same.
        self.assertFalse(process_alive(proc.pid))
        self.assertEqual(proc.wait(timeout=5), -15)
        wait_until(lambda: not process_alive(orphan))
        self.assertFalse(process_alive(proc.pid))

    def test_what_a_process_holds(self):
        proc, orphan = self.start_tree()
        self.assertGreater(resident_kib(os.getpid()), 1024)
        total, parts = tree_pss(proc.pid)
        self.assertEqual(sorted((pid, name) for pid, name, _ in parts), sorted([(proc.pid, "sleep"), (orphan, "sleep")]))
        self.assertEqual(total, sum(kib for _, _, kib in parts))
        self.assertGreater(total, 0)
        before = open_descriptors(os.getpid())
        with open(__file__, encoding="utf-8"):
            self.assertEqual(open_descriptors(os.getpid()), before + 1)
        self.assertFalse(runs_under_a_sanitizer(os.getpid()))

    def test_a_process_that_is_gone(self):
        proc = subprocess.Popen(["true"])
        proc.wait()
        self.assertFalse(process_alive(proc.pid))
        self.assertEqual(tree_pss(proc.pid), (0, []))
        end_process_tree(proc.pid)  # nothing to end
        with self.assertRaises(OSError):
            resident_kib(proc.pid)


class ConfiguredTest(unittest.TestCase):
    def test_program_names_a_built_file_or_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            built = Path(folder) / "built"
            built.write_text("")
            for value, ok in ((str(built), True), (folder, False), (str(built) + ".missing", False), ("", False)):
                with self.subTest(value), mock.patch.dict(os.environ, {"NURT_SOME_PROGRAM": value}):
                    if ok:
                        self.assertEqual(program("NURT_SOME_PROGRAM"), value)
                    else:
                        with self.assertRaisesRegex(RuntimeError, "NURT_SOME_PROGRAM must name a built program"):
                            program("NURT_SOME_PROGRAM")
        with mock.patch.dict(os.environ), self.assertRaisesRegex(RuntimeError, "got None"):
            os.environ.pop("NURT_SOME_PROGRAM", None)
            program("NURT_SOME_PROGRAM")

    def test_service_host_is_the_configured_one(self):
        with mock.patch.dict(os.environ, {"NURT_SERVICE_HOST": "service.example"}):
            self.assertEqual(service_host(), "service.example")
        with mock.patch.dict(os.environ):
            os.environ.pop("NURT_SERVICE_HOST", None)
            self.assertEqual(service_host(), "nurt.app")


if __name__ == "__main__":
    unittest.main()
