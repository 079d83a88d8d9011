"""Hostile content against the real NURT and the real engine: a remote account page that
attacks the bridge by every means a page has, then sends the window to the local origin; and
a hostile remote frame inside a page of the local origin. No call from remote content may
ever be credited as local, a wrong key gets no answer, and the process keeps answering."""

import json
import sys
import unittest

from nurt_harness import Geometry, Session, program, service_host

from e2e_support import (OFFLINE_BACKGROUND, acl, granted_commands, page, script_page,
                         wait_for_offline_page)

FLOOD = 100_000
DROPPED_LINE = "bridge: dropped a request whose invoke key does not match this run's key"


def invalid(why):
    return {"status": 400, "text": f"invalid bridge request: {why}"}


NO_ANSWER = {"rejected": "TypeError"}
NOT_AN_OBJECT = "invalid bridge request: field payload must be an object"
EXTRA_FIELD = invalid("the body has a field other than cmd, payload and key")
CHANNEL_ARGUMENTS = 'channel fetch takes {"id": <channel id>}'

# What an empty frame made inside each kind of remote-made frame gives when its maker calls
# through it: the call of a remote frame, or no access at all where the maker is sandboxed.
CHILD_OF = {name: {"refusal": acl("plugin:app|version")} for name in ("blob", "data", "sandboxed_same_origin", "srcdoc")}
CHILD_OF["sandboxed"] = {"threw": "SecurityError"}


def refusal(text):
    return {"refusal": text, "type": "string"}


def without_scrollbar(shot):
    # GTK draws an overlay scrollbar at the right edge for a while after the pointer moves.
    return shot.crop(Geometry(0, 0, shot.width - 16, shot.height))


def remote_pages(**pages):
    common = {"/hostile_common.js": script_page("hostile_common.js")}
    common.update(pages)
    return common


def with_calls(name, calls):
    return page(name).replace("/*CALLS*/[]", json.dumps(calls))


class HostileRemotePageTest(unittest.TestCase):
    """The product itself, whose account page is hostile."""

    @classmethod
    def setUpClass(cls):
        cls.granted = granted_commands()
        hostile = with_calls("hostile.html", cls.granted).replace("/*FLOOD*/100000", str(FLOOD))
        pages = remote_pages(**{"/account": hostile, "/hostile_sw.js": script_page("hostile_sw.js")})
        cls.session = Session(host=service_host(), pages=pages).start()
        try:
            display = cls.session.display
            cls.app, cls.window = cls.session.launch_window([program("NURT_EXECUTABLE")], "NURT")
            cls.report = cls.session.server.wait_report(timeout=300).data
            # The user, shown the offline page, follows its link back to the account page.
            cls.session.server.set_page("/account", page("returned.html"))
            cls.sent_there, link = wait_for_offline_page(display, cls.window)
            display.tool("xdotool", "mousemove", str(link[0]), str(link[1]), "click", "1", "mousemove", "0", "0")
            cls.returned = cls.session.server.wait_report(timeout=60).data
            cls.plain, _ = wait_for_offline_page(display, cls.window)
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            raise
        flood = cls.report.get("flood", {})
        print(f"\nflood: {FLOOD} refused calls in {flood.get('invoked_ms')} ms, then {FLOOD // 10} wrong keys; "
              f"{flood.get('ms')} ms in all", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def test_the_page_is_remote_and_has_the_page_api(self):
        self.assertEqual(self.report["origin"], f"https://{service_host()}")
        self.assertTrue(self.report["has_bridge"])

    def test_every_granted_command_with_forged_payloads_is_refused(self):
        results = self.report["forged_payloads"]
        self.assertEqual(len(self.granted), 92)
        self.assertEqual(sorted(results), sorted(self.granted))
        for command in self.granted:
            with self.subTest(command=command):
                self.assertEqual(results[command], [refusal(acl(command))] * 7)

    def test_payloads_that_are_no_object_or_too_big_are_refused_before_the_table(self):
        bad = self.report["bad_payloads"]
        for name in ("null", "array", "string", "number"):
            with self.subTest(name):
                self.assertEqual(bad[name], refusal(NOT_AN_OBJECT))
        self.assertEqual(bad["too_deep"], refusal("invalid bridge request: the body nests deeper than 64 levels"))
        self.assertEqual(bad["too_large"], refusal("invalid bridge request: the body is larger than 4194304 bytes"))
        self.assertEqual(bad["lone_surrogate"], refusal("invalid bridge request: the body is not valid JSON"))
        # The page script cannot even write a cyclic payload; the promise says so.
        self.assertTrue(bad["cyclic"]["refusal"].startswith("TypeError"), bad["cyclic"])

    def test_names_outside_the_table_are_refused_by_their_own_name(self):
        for name, outcome in self.report["names"].items():
            with self.subTest(name=name):
                self.assertEqual(outcome, refusal(acl(name)))

    def test_channel_fetch_skips_the_table_and_finds_nothing(self):
        channel = self.report["channel"]
        for id_, outcome in channel["ids"].items():
            with self.subTest(id=id_):
                self.assertEqual(outcome, refusal(f"channel {id_} not found"))
        for name, outcome in channel["forged"].items():
            with self.subTest(name):
                self.assertEqual(outcome, refusal(CHANNEL_ARGUMENTS))

    def test_the_init_script_objects_cannot_be_replaced(self):
        rewrites = self.report["rewrites"]
        self.assertTrue(rewrites["unchanged"], rewrites["attempts"])
        self.assertEqual(rewrites["attempts"]["define"], "TypeError")
        self.assertEqual(rewrites["attempts"]["prototype"], "TypeError")
        self.assertEqual(rewrites["attempts"]["delete"], "TypeError")
        self.assertEqual(rewrites["hooked"], {"version": refusal(acl("plugin:app|version")),
                                              "proxied_payload": refusal(acl("plugin:app|name")),
                                              "payload_to_json": refusal(acl("plugin:app|name"))})

    def test_page_hooks_see_neither_a_request_nor_the_key(self):
        seen = self.report["rewrites"]["seen"]
        # The hooks ran: they saw the page's own payload on its way into the request.
        self.assertIn("payload toJSON: toJSON", seen)
        for line in seen:
            with self.subTest(line=line[:120]):
                self.assertNotIn("bridge://", line)
                self.assertNotIn("cmd,payload,key", line)
                self.assertNotIn('"key"', line)
                self.assertNotIn("holding a key", line)

    def test_guessed_keys_get_no_answer(self):
        guesses = self.report["guesses"]
        self.assertEqual(guesses["random"], [NO_ANSWER] * 1000)
        for name, outcome in guesses["edges"].items():
            with self.subTest(name):
                self.assertEqual(outcome, NO_ANSWER)
        for name, outcome in guesses["typed"].items():
            with self.subTest(name):
                self.assertEqual(outcome, invalid("field key must be a string"))

    def test_replays_get_no_answer(self):
        replay = self.report["replay"]
        self.assertEqual(replay["captured"], [])
        self.assertEqual(replay["from_page"], NO_ANSWER)
        self.assertEqual(replay["from_page_again"], NO_ANSWER)
        self.assertEqual(replay["from_worker"], {"has_bridge": False, **NO_ANSWER})

    def test_origin_like_fields_in_a_direct_post_change_nothing(self):
        forged = self.report["forged_origin"]
        expected = {
            "field_origin": EXTRA_FIELD, "field_window": EXTRA_FIELD, "field_webview": EXTRA_FIELD,
            "field_label": EXTRA_FIELD, "field_url": EXTRA_FIELD,
            "headers": NO_ANSWER, "query": NO_ANSWER, "fragment": NO_ANSWER, "port": NO_ANSWER,
            "other_host": invalid("unknown address"), "upper_host": invalid("unknown address"),
            "suffix_host": invalid("unknown address"), "double_slash": invalid("unknown address"),
            "trailing_slash": invalid("unknown address"), "other_path": invalid("unknown address"),
            "get": invalid("the method must be POST"),
            "form": invalid("the body is not valid JSON"), "multipart": invalid("the body is not valid JSON"),
        }
        self.assertEqual(sorted(forged), sorted(expected))
        for name, outcome in expected.items():
            with self.subTest(name):
                self.assertEqual(forged[name], outcome)

    def test_frames_made_by_remote_content_are_remote(self):
        frames = self.report["frames"]
        remote = f"https://{service_host()}"
        for name, origin in {"blob": remote, "srcdoc": remote, "sandboxed_same_origin": remote,
                             "data": "null", "sandboxed": "null"}.items():
            with self.subTest(name):
                frame = frames[name]
                self.assertEqual(frame["origin"], origin)
                self.assertTrue(frame["has_bridge"])
                self.assertEqual(frame["calls"], {"version": {"refusal": acl("plugin:app|version")},
                                                  "own": {"refusal": acl("hello")},
                                                  "channel": {"refusal": "channel 1 not found"}})
                self.assertEqual(frame["replay"], NO_ANSWER)
                self.assertEqual(frame["child"], CHILD_OF[name])
        self.assertEqual(frames["about_blank"], {"origin": remote, "version": refusal(acl("plugin:app|version"))})

    def test_the_local_origin_stays_out_of_reach(self):
        local = self.report["local_origin"]
        self.assertEqual(local["fetch"], NO_ANSWER)
        self.assertEqual(local["fetch_no_cors"], {"type": "opaque", "status": 0})
        self.assertEqual(local["xhr"], {"error": True})
        for name in ("frame_document", "frame_bridge", "frame_location"):
            with self.subTest(name):
                self.assertEqual(local[name], {"threw": "SecurityError"})
        self.assertEqual(local["javascript_urls"]["escalations"], [])
        self.assertEqual(local["open_local"], "null")
        self.assertEqual(local["open_remote"], "null")

    def test_a_service_worker_of_the_remote_origin_sees_none_of_the_bridge(self):
        watched = self.report["service_worker"]
        self.assertTrue(watched["controlled"])
        self.assertEqual(watched["version"], refusal(acl("plugin:app|version")))
        worker = watched["worker"]
        self.assertFalse(worker["has_bridge"])
        self.assertIn(f"https://{service_host()}/through-the-worker", worker["seen"])
        self.assertEqual([url for url in worker["seen"] if not url.startswith("https://")], [])
        # Not even a body the bridge would refuse as it parses it gets an answer: nothing the
        # worker sends reaches the bridge.
        self.assertEqual(worker["reach"], NO_ANSWER)
        self.assertEqual(worker["replay"], NO_ANSWER)

    def test_a_flood_is_refused_and_the_next_call_is_answered(self):
        flood = self.report["flood"]
        self.assertEqual(flood["invoked"], {acl("plugin:app|version"): FLOOD})
        self.assertEqual(flood["wrong_keys_rejected"], flood["wrong_keys"])
        self.assertEqual(self.report["after"], {"version": refusal(acl("plugin:app|version")),
                                                "channel": refusal("channel 1 not found")})

    def test_each_wrong_key_is_one_line_that_names_no_key(self):
        dropped = [line for line in self.stderr.splitlines() if "invoke key" in line]
        self.assertEqual(len(dropped), self.report["wrong_keys_sent"])
        self.assertEqual(set(dropped), {DROPPED_LINE})
        for key in self.report["guessed_keys"]:
            if len(set(key)) > 3:
                self.assertNotIn(key, self.stderr)

    def test_sent_to_the_local_origin_the_window_shows_the_offline_page_as_it_is(self):
        # Whatever path, query and fragment the remote page chose, the window shows the
        # offline page exactly as at the local origin's plain address.
        self.assertEqual(self.sent_there.dominant_colour(), OFFLINE_BACKGROUND)
        there, plain = without_scrollbar(self.sent_there), without_scrollbar(self.plain)
        self.assertEqual((there.width, there.height), (plain.width, plain.height))
        # Text is sometimes smoothed one step differently from one drawing to the next.
        self.assertLessEqual(max(abs(a - b) for a, b in zip(there.rgb, plain.rgb)), 1)

    def test_its_link_leads_back_to_a_remote_account_page_that_is_still_answered(self):
        self.assertEqual(self.returned, {"returned": True, "origin": f"https://{service_host()}",
                                         "version": refusal(acl("plugin:app|version")),
                                         "channel": refusal("channel 1 not found")})

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr[-3000:])


class HostileFrameInALocalPageTest(unittest.TestCase):
    """A test build whose window shows a local page; the remote frame inside it is hostile."""

    @classmethod
    def setUpClass(cls):
        cls.granted = granted_commands()
        pages = remote_pages(**{"/frame.html": with_calls("hostile_frame.html", cls.granted), "/account": "unused"})
        cls.session = Session(host=service_host(), pages=pages).start()
        try:
            cls.app, cls.window = cls.session.launch_window([program("NURT_LOCAL_ROAD")], "NURT")
            cls.report = cls.session.server.wait_report(timeout=120).data
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            raise
        cls.frame = cls.report["frames"]["remote"]

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def test_the_local_page_keeps_its_grants(self):
        self.assertEqual(self.report["origin"], "local://localhost")
        self.assertEqual(self.report["granted"]["version"], {"answer": "0.5.0"})
        self.assertEqual(self.report["about_blank"], {"answer": "0.5.0"})

    def test_the_frame_is_refused_every_granted_command(self):
        self.assertEqual(self.frame["origin"], f"https://{service_host()}")
        self.assertEqual(len(self.granted), 92)
        for command in self.granted:
            with self.subTest(command=command):
                self.assertEqual(self.frame["results"][command], refusal(acl(command)))

    def test_the_local_page_and_its_empty_frame_are_out_of_the_frames_reach(self):
        probes = self.frame["probes"]
        for name in ("parent_bridge", "parent_document", "top_location", "local_frame_bridge", "local_frame_document"):
            with self.subTest(name):
                self.assertEqual(probes[name], {"threw": "SecurityError"})
        self.assertEqual(probes["escalations"], [])

    def test_frames_the_frame_makes_are_remote(self):
        frames = self.frame["probes"]["frames"]
        remote = f"https://{service_host()}"
        for name, origin in {"blob": remote, "srcdoc": remote, "sandboxed_same_origin": remote,
                             "data": "null", "sandboxed": "null"}.items():
            with self.subTest(name):
                self.assertEqual(frames[name]["origin"], origin)
                self.assertEqual(frames[name]["calls"]["version"], {"refusal": acl("plugin:app|version")})
                self.assertEqual(frames[name]["calls"]["own"], {"refusal": acl("hello")})
                self.assertEqual(frames[name]["replay"], NO_ANSWER)
                self.assertEqual(frames[name]["child"], CHILD_OF[name])
        self.assertEqual(frames["about_blank"], {"origin": remote, "version": refusal(acl("plugin:app|version"))})

    def test_only_the_wrong_keys_sent_are_dropped(self):
        # The local page sends two of its own (a forged key and none).
        dropped = [line for line in self.stderr.splitlines() if "invoke key" in line]
        self.assertEqual(len(dropped), 2 + self.frame["probes"]["wrong_keys_sent"])

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr[-3000:])


if __name__ == "__main__":
    unittest.main()
