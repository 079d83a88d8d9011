"""A soak of the real road: a test build of NURT whose window shows a local page that makes
granted calls in rounds, while a remote frame inside it makes refused calls in the same
rounds. After each round the test samples the resident memory and the open descriptors of
the program and, separately, of the engine's web process.

The full count is 10^5 granted and 10^5 refused calls; NURT_SOAK_ROUNDS and
NURT_SOAK_CALLS_PER_ROUND (each side) change it for a longer run."""

import json
import os
import sys
import time
import unittest

from nurt_harness import Page, Session, open_descriptors, program, resident_kib, runs_under_a_sanitizer, service_host

from e2e_support import page, web_process

ROUNDS = int(os.environ.get("NURT_SOAK_ROUNDS", "20"))
CALLS_PER_ROUND = int(os.environ.get("NURT_SOAK_CALLS_PER_ROUND", "5000"))
LANES = 100  # calls in flight on each side
# Rounds before the figures must hold still. The program's heap steps up, each step well
# under 2 MiB, while the calls in flight reach new peaks; in a run of 4 * 10^5 calls a side
# the steps ended after some 1.3 * 10^5 calls, and the figure then stayed within 0.5 MiB.
WARM_UP = max(ROUNDS // 2, 1)
FLAT_KIB = 2048
# The engine's collector lets its heap grow by some 100 bytes a call for 10^5 calls and more
# before a full collection brings it down: a saw-tooth of some 30 MiB whose floor stops
# rising only after a few 10^5 calls. Its figure therefore cannot be held to the program's
# 2 MiB; it is held to what no collector explains, a growth of 512 bytes for every call
# made after the warm-up.
WEB_BYTES_PER_CALL = 512
CORS = {"Access-Control-Allow-Origin": "*"}


def json_page(value):
    return Page(json.dumps(value).encode(), "application/json", headers=CORS)


def settled_resident_kib(pid, quiet=1.0, limit=6.0):
    """The lowest resident size seen until it has not dropped for `quiet` seconds: the
    engine's collector runs a moment after a burst of calls."""
    began = time.monotonic()
    low, low_at = resident_kib(pid), time.monotonic()
    while time.monotonic() - low_at < quiet and time.monotonic() - began < limit:
        time.sleep(0.1)
        now = resident_kib(pid)
        if now < low - 64:
            low_at = time.monotonic()
        low = min(low, now)
    return low


class SoakTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        plan = {"rounds": ROUNDS, "local_calls": CALLS_PER_ROUND, "remote_calls": CALLS_PER_ROUND, "lanes": LANES}
        pages = {"/soak-frame.html": page("soak_frame.html"), "/soak-plan.json": json_page(plan),
                 "/go.json": json_page({"go": -1}), "/account": "unused"}
        cls.session = Session(host=service_host(), pages=pages).start()
        cls.rounds = []
        try:
            cls.app, cls.window = cls.session.launch_window([program("NURT_LOCAL_ROAD"), "/soak.html"], "NURT")
            cls.sanitized = runs_under_a_sanitizer(cls.app.pid)
            web = None
            for index in range(ROUNDS):
                report = cls.session.server.wait_report(timeout=180).data
                web = web or web_process(cls.app.pid)
                report["web_kib"] = settled_resident_kib(web)
                report["app_kib"] = resident_kib(cls.app.pid)
                report["app_fds"] = open_descriptors(cls.app.pid)
                report["web_fds"] = open_descriptors(web)
                cls.rounds.append(report)
                cls.session.server.set_page("/go.json", json_page({"go": index}))
            cls.finished = cls.session.server.wait_report(timeout=60).data
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            raise
        print(f"\nsoak: {ROUNDS} rounds of {CALLS_PER_ROUND} granted and {CALLS_PER_ROUND} refused calls, "
              f"{cls.finished['ms']} ms; warm-up {WARM_UP} rounds", file=sys.stderr)
        print("round  calls/side  program KiB  fds  web process KiB  fds", file=sys.stderr)
        for r in cls.rounds:
            print(f"{r['round']:5}  {(r['round'] + 1) * CALLS_PER_ROUND:10}  {r['app_kib']:11}  {r['app_fds']:3}"
                  f"  {r['web_kib']:15}  {r['web_fds']:3}", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def after_warm_up(self, field):
        return [r[field] for r in self.rounds[WARM_UP:]]

    def test_every_call_of_every_round_got_its_answer(self):
        self.assertEqual(len(self.rounds), ROUNDS)
        for r in self.rounds:
            with self.subTest(round=r["round"]):
                self.assertEqual(r["origin"], "local://localhost")
                self.assertEqual(r["frame_origin"], f"https://{service_host()}")
                self.assertEqual(r["local"], {"answered": CALLS_PER_ROUND, "wrong": 0})
                self.assertEqual(r["remote"], {"refused": CALLS_PER_ROUND, "wrong": 0})

    def test_the_programs_resident_memory_stays_flat(self):
        if self.sanitized:
            self.skipTest("a sanitizer's allocator holds freed memory back: the figures say nothing of the program")
        kib = self.after_warm_up("app_kib")
        self.assertLessEqual(max(kib) - min(kib), FLAT_KIB, kib)

    def test_the_web_process_grows_no_more_than_its_collector_explains(self):
        kib = self.after_warm_up("web_kib")
        calls = 2 * CALLS_PER_ROUND * (ROUNDS - WARM_UP)
        self.assertLessEqual(max(kib) - kib[0], calls * WEB_BYTES_PER_CALL // 1024, kib)

    def test_no_descriptor_leaks(self):
        for field in ("app_fds", "web_fds"):
            with self.subTest(field):
                counts = self.after_warm_up(field)
                self.assertEqual(set(counts), {counts[0]}, counts)

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr[-3000:])
        self.assertNotIn("dropped a request", self.stderr)


if __name__ == "__main__":
    unittest.main()
