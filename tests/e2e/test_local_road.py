"""The bridge from a page of the local origin: a test build of NURT whose window shows a local
test page, with a remote frame served over HTTPS inside the private namespace."""

import unittest

from nurt_harness import Session, program, service_host

from e2e_support import acl, page

REFUSED_BY_LOCAL_ORIGIN_ONLY = ["plugin:app|version", "plugin:app|name", "plugin:tray|new", "hello"]


class LocalRoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session(host=service_host(), pages={"/frame.html": page("frame.html"), "/account": "unused"}).start()
        try:
            cls.app, cls.window = cls.session.launch_window([program("NURT_LOCAL_ROAD")], "NURT")
            cls.report = cls.session.server.wait_report(timeout=90).data
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def test_the_page_is_of_the_local_origin(self):
        self.assertEqual(self.report["origin"], "local://localhost")

    def test_granted_commands_are_answered(self):
        self.assertEqual(self.report["granted"], {"name": {"answer": "NURT"}, "version": {"answer": "0.5.0"},
                                                  "identifier": {"answer": "app.nurt"}})

    def test_refusals_carry_the_texts_of_the_road(self):
        r = self.report
        self.assertEqual(r["ungranted"], {"refusal": acl("plugin:window|set_title"), "type": "string"})
        self.assertEqual(r["tray"], {"refusal": "plugin tray not found", "type": "string"})
        self.assertEqual(r["unprefixed"], {"refusal": "Command hello not found", "type": "string"})
        self.assertEqual(r["unknown_in_group"], {"refusal": "Command register_listener not found", "type": "string"})

    def test_malformed_bodies_are_refused_clearly(self):
        r = self.report
        self.assertEqual(r["not_json"], {"status": 400, "text": "invalid bridge request: the body is not valid JSON"})
        self.assertEqual(r["wrong_types"], {"status": 400, "text": "invalid bridge request: field cmd must be a non-empty string"})
        self.assertEqual(r["invalid_utf8"], {"status": 400, "text": "invalid bridge request: the body is not valid UTF-8"})
        self.assertEqual(r["ten_mib"], {"status": 400, "text": "invalid bridge request: the body is larger than 4194304 bytes"})

    def test_a_forged_or_missing_key_gets_no_answer(self):
        # The engine's request is closed at once with a bare error: fetch rejects, no status, no text.
        for name in ("forged_key", "missing_key"):
            with self.subTest(name):
                self.assertEqual(self.report[name]["rejected"], "TypeError")
                self.assertNotIn("status", self.report[name])
        dropped = [line for line in self.stderr.splitlines() if "invoke key" in line]
        self.assertEqual(dropped, ["bridge: dropped a request whose invoke key does not match this run's key"] * 2)
        self.assertNotIn("0000000000forgedKEY!", self.stderr)

    def test_a_thousand_requests_at_once_are_all_answered(self):
        self.assertEqual(self.report["thousand"], {"count": 1000, "all_answered": True})

    def test_the_offline_page_answers_the_root_and_unknown_paths(self):
        index = self.report["offline_index"]
        self.assertEqual(index["status"], 200)
        self.assertEqual(index["type"], "text/html; charset=utf-8")
        self.assertIn("Try again", index["text"])
        self.assertIn(f"https://{service_host()}/account", index["text"])
        self.assertEqual(self.report["offline_root"], index)
        self.assertEqual(self.report["offline_unknown"], index)

    def test_a_remote_frame_inside_the_local_page_is_refused_like_the_remote_page(self):
        frame = self.report["frames"]["remote"]
        self.assertEqual(frame["origin"], f"https://{service_host()}")
        for command in REFUSED_BY_LOCAL_ORIGIN_ONLY:
            with self.subTest(command=command):
                self.assertEqual(frame["results"][command], {"refusal": acl(command)})

    def test_data_and_sandboxed_frames_are_remote(self):
        for name in ("data", "sandboxed"):
            with self.subTest(name):
                self.assertEqual(self.report["frames"][name]["results"], {"refusal": acl("plugin:app|version")})

    def test_an_empty_frame_of_the_local_page_is_local_like_its_maker(self):
        self.assertEqual(self.report["about_blank"], {"answer": "0.5.0"})

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)


if __name__ == "__main__":
    unittest.main()
