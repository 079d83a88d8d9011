"""NURT on Wayland: a test build of it, whose window shows a local page that reports its size
and the window queries, under headless sway (the compositor draws the decorations) and
weston (GTK draws them: a title bar and a shadow), run as an unprivileged user with the
account page's network in the harness's private namespace."""

import json
import re
import sys
import time
import unittest

from nurt_harness import Geometry, HarnessError, Page, Session, program, service_host, wait_for
from nurt_harness.wayland import WaylandSession
from nurt_harness.wayland_wire import activation_token

APP_ID = "app.nurt"
PAGE_BACKGROUND = (0x1F, 0x6F, 0x50)
DIALOG_PAUSE = 3.0  # seconds without a dialog for a page after a cancel
# What libwayland writes for each request and event with WAYLAND_DEBUG=client.
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]\s")


def pages():
    return {
        "/account": "unused",
        "/file": Page(b"saved on Wayland\n", "application/octet-stream",
                      headers={"Content-Disposition": 'attachment; filename="wayland.txt"'}),
        "/step": step_page(0, "none"),
    }


def step_page(n, action):
    # The local page reads it from another origin.
    return Page(json.dumps({"n": n, "action": action}).encode(), "application/json",
                headers={"Access-Control-Allow-Origin": "*", "Cache-Control": "no-store"})


def own_lines(stderr):
    """What a program wrote besides the protocol log."""
    return [line for line in stderr.splitlines() if line.strip() and not PROTOCOL_LINE.match(line)]


def requests(stderr, name):
    """The arguments of each `name` request (e.g. "xdg_toplevel.set_min_size") in the log, as
    (object id, argument text)."""
    interface, request = name.split(".")
    pattern = re.compile(rf"-> {interface}@(\d+)\.{request}\((.*)\)$")
    return [(int(m.group(1)), m.group(2)) for m in map(pattern.search, stderr.splitlines()) if m]


def main_toplevel(stderr):
    """The object id of the xdg_toplevel titled NURT."""
    titled = [toplevel for toplevel, title in requests(stderr, "xdg_toplevel.set_title") if title == '"NURT"']
    if not titled:
        raise HarnessError("no xdg_toplevel was titled NURT")
    return titled[0]


def bubblewrap_replaced(argv):
    """`argv` in a mount namespace of its own where /usr/bin/bwrap is /bin/false, so that the
    window brings up its message about the sandbox by itself."""
    return ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
            'mount --bind /bin/false /usr/bin/bwrap && exec "$0" "$@"', *argv]


def numbers(text):
    return tuple(int(v) for v in re.findall(r"-?\d+", text))


def wait_kind(server, kind, timeout=60):
    """The next report of `kind` from the test page; earlier ones of other kinds are passed over."""
    deadline = time.monotonic() + timeout
    while True:
        report = server.wait_report(timeout=max(deadline - time.monotonic(), 0.1)).data
        if report["kind"] == kind:
            return report


class SwayTest(unittest.TestCase):
    """Under sway: the window, its size rules, the queries, the page dialogs and a message, a second launch,
    the compositor's close and its loss."""

    @classmethod
    def setUpClass(cls):
        cls.session = WaylandSession(service_host(), compositor="sway", pages=pages()).start()
        try:
            cls.run_the_user()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    @classmethod
    def run_the_user(cls):
        s, sway = cls.session, cls.session.compositor
        cls.app = s.launch([program("NURT_WAYLAND_APP")], env={"WAYLAND_DEBUG": "client"})
        cls.load = wait_kind(s.server, "load")
        cls.node = sway.wait_for_window(APP_ID)
        cls.shot = wait_for(lambda: cls.painted(sway), 30, "the window was not painted")

        sway.msg(f'[app_id="{APP_ID}"]', "resize", "set", "500", "400")
        cls.shrunk = wait_kind(s.server, "resize", timeout=30)
        cls.shrunk_node = sway.wait_for_window(APP_ID)

        # Each dialog goes with the compositor's close, a cancel.
        cls.dialogs = {}
        for n, action in enumerate(("download", "print"), start=1):
            s.server.set_page("/step", step_page(n, action))
            dialog = wait_for(lambda: [w for w in sway.windows(APP_ID) if w["name"] != "NURT"], 30,
                              f"no dialog for the {action}")[0]
            cls.dialogs[action] = dialog
            sway.msg(f'[con_id={dialog["id"]}]', "kill")
            wait_for(lambda: len(sway.windows(APP_ID)) == 1, 30, f"the {action} dialog stayed")
            # After a cancel the page gets no dialog for a pause.
            time.sleep(DIALOG_PAUSE + 0.5)

        # A second launch while the first one's window is on another workspace, with a token
        # the compositor gave the launcher.
        sway.msg("workspace", "2")
        cls.away = sway.wait_for_window(APP_ID)["focused"]
        cls.token = activation_token(str(sway.runtime_dir), sway.name)
        second = s.launch([program("NURT_WAYLAND_APP")], env={"XDG_ACTIVATION_TOKEN": cls.token})
        cls.second_status = second.wait(timeout=60)
        cls.second_stderr = second.stderr()
        cls.after_second = wait_for(lambda: [w for w in sway.windows(APP_ID) if w["focused"]], 30,
                                    "the first window did not get the focus")
        cls.workspace = [w["name"] for w in sway.msg("-t", "get_workspaces") if w["focused"]]

        sway.close(APP_ID)
        cls.close_status = cls.app.wait(timeout=30)
        cls.stderr = cls.app.stderr()

        # A message the window brings up by itself: bubblewrap cannot run, and it says so.
        unfenced = s.launch([program("NURT_WAYLAND_APP")], env={"WAYLAND_DEBUG": "client"}, around=bubblewrap_replaced)
        cls.message = wait_for(lambda: [w for w in sway.windows(APP_ID) if w["name"] == "Pages Run Unfenced"], 30,
                               "no message about the sandbox")[0]
        sway.msg(f'[con_id={cls.message["id"]}]', "kill")
        wait_for(lambda: len(sway.windows(APP_ID)) == 1, 30, "the message stayed")
        sway.close(APP_ID)
        cls.unfenced_status = unfenced.wait(timeout=30)
        cls.unfenced_stderr = unfenced.stderr()

        # And one that loses the compositor.
        lost = s.launch([program("NURT_WAYLAND_APP")])
        wait_kind(s.server, "load")
        sway.wait_for_window(APP_ID)
        cls.display_name = sway.name
        sway.kill()
        cls.lost_status = lost.wait(timeout=30)
        cls.lost_stderr = lost.stderr()
        print(f"\nsway: load report {cls.load}\nwindow {cls.node['rect']}, shrunk {cls.shrunk}\n"
              f"dialogs {[(d['name'], d['type'], d['rect']) for d in cls.dialogs.values()]}\n"
              f"lost the compositor: exit {cls.lost_status}, stderr {cls.lost_stderr!r}", file=sys.stderr)

    @classmethod
    def painted(cls, sway):
        rect = sway.wait_for_window(APP_ID)["rect"]
        window = sway.windows(APP_ID)[0]["window_rect"]
        shot = sway.screenshot().crop(Geometry(rect["x"] + window["x"], rect["y"] + window["y"],
                                               window["width"], window["height"]))
        return shot if not shot.is_blank() else None

    def test_the_window_has_its_app_id_title_and_size(self):
        self.assertEqual((self.node["app_id"], self.node["name"]), (APP_ID, "NURT"))
        self.assertEqual((self.node["window_rect"]["width"], self.node["window_rect"]["height"]), (1200, 820))
        self.assertEqual((self.load["inner"], self.load["ratio"]), ([1200, 820], 1))

    def test_the_page_is_painted(self):
        self.assertGreater(self.shot.colours(), 2)
        self.assertEqual(self.shot.dominant_colour(), PAGE_BACKGROUND)

    def test_the_content_does_not_shrink_below_the_minimum(self):
        self.assertEqual(self.shrunk["inner"], [960, 640])
        self.assertEqual((self.shrunk_node["window_rect"]["width"], self.shrunk_node["window_rect"]["height"]), (960, 640))

    def test_the_window_queries_answer_what_a_wayland_client_knows(self):
        q = {name: answer.get("answer", answer) for name, answer in self.load["queries"].items()}
        for name in ("inner_position", "outer_position"):
            with self.subTest(name):
                self.assertEqual(q[name], {"x": 0, "y": 0})
        self.assertIsNone(q["primary_monitor"])
        for name in ("inner_size", "outer_size"):
            with self.subTest(name):
                self.assertEqual(q[name], {"width": 1200, "height": 820})
        self.assertEqual(q["scale_factor"], 1)
        self.assertEqual([(m["size"], m["scaleFactor"]) for m in q["available_monitors"]],
                         [({"width": 1920, "height": 1080}, 1)])
        self.assertEqual(q["current_monitor"], q["available_monitors"][0])

    def test_the_save_and_print_dialogs_are_transient_for_the_window_and_float_over_it(self):
        main = main_toplevel(self.stderr)
        parents = [parent for _, parent in requests(self.stderr, "xdg_toplevel.set_parent") if parent != "nil"]
        self.assertEqual(parents, [f"xdg_toplevel@{main}"] * 2)
        for action, dialog in self.dialogs.items():
            with self.subTest(action):
                self.assertEqual(dialog["type"], "floating_con")

    def test_a_message_is_transient_for_its_window_and_floats_over_it(self):
        main = main_toplevel(self.unfenced_stderr)
        parents = [parent for _, parent in requests(self.unfenced_stderr, "xdg_toplevel.set_parent") if parent != "nil"]
        self.assertEqual(parents, [f"xdg_toplevel@{main}"])
        self.assertEqual(self.message["type"], "floating_con")
        self.assertEqual(self.unfenced_status, 0, self.unfenced_stderr)

    def test_a_second_launch_activates_the_first_window_with_its_token(self):
        self.assertFalse(self.away)
        self.assertEqual(self.second_status, 0, self.second_stderr)
        self.assertEqual(len(self.after_second), 1)
        self.assertEqual(self.workspace, ["1"])
        tokens = [arguments.split(",")[0].strip('"') for _, arguments in requests(self.stderr, "xdg_activation_v1.activate")]
        # The toolkit may activate with a token of its own as well; the handed one comes first.
        self.assertEqual(tokens[:1], [self.token])

    def test_the_compositor_s_close_ends_with_zero_and_nothing_was_printed(self):
        self.assertEqual(self.close_status, 0, self.stderr)
        self.assertEqual(own_lines(self.stderr), [])

    def test_the_compositor_s_loss_is_reported_and_ends_with_101(self):
        self.assertEqual(self.lost_status, 101, self.lost_stderr)
        self.assertRegex(self.lost_stderr, r"\nthread 'main' \(\d+\) failed at shell/gtk/gtk_wayland\.cc:\d+:\d+:\n"
                                           rf"lost the connection to the display {re.escape(self.display_name)}\n")


class WestonTest(unittest.TestCase):
    """Under weston, where GTK draws a title bar and offers no seat: the size rules with those
    decorations, what NURT prints beside a bare GTK window, and the compositor's loss."""

    @classmethod
    def setUpClass(cls):
        # Two sessions: on one session bus the second NURT would hand its launch over to the
        # first instead of showing the window with a maximum.
        page = {"/account": "<!doctype html><title>bare</title><p>bare</p>"}
        cls.sessions = []
        try:
            debug = {"WAYLAND_DEBUG": "client"}
            for _ in range(2):
                cls.sessions.append(WaylandSession(service_host(), compositor="weston", pages=page).start())
            plain_session, bounded_session = cls.sessions
            cls.plain = plain_session.launch([program("NURT_WAYLAND_APP")], env=debug)
            cls.plain_load = wait_kind(plain_session.server, "load")
            cls.bounded = bounded_session.launch([program("NURT_WAYLAND_APP"), "1100", "700"], env=debug)
            cls.bounded_load = wait_kind(bounded_session.server, "load")
            bare = plain_session.launch([program("NURT_BARE_ENGINE"), f"https://{service_host()}/account"])
            plain_session.server.wait_request("/account", timeout=30)
            # The bare window's own start-up messages.
            time.sleep(2)
            cls.bare_stderr = bare.stderr()
            for session in cls.sessions:
                session.compositor.kill()
            cls.plain_status = cls.plain.wait(timeout=30)
            cls.bounded_status = cls.bounded.wait(timeout=30)
            cls.plain_stderr, cls.bounded_stderr = cls.plain.stderr(), cls.bounded.stderr()
            print(f"\nweston: {cls.plain_load}\nbounded {cls.bounded_load['inner']}\n"
                  f"NURT printed {own_lines(cls.plain_stderr)}\nthe bare window {own_lines(cls.bare_stderr)}",
                  file=sys.stderr)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for session in cls.sessions:
            session.stop()

    def last(self, stderr, name):
        main = main_toplevel(stderr) if name.startswith("xdg_toplevel") else None
        found = [numbers(arguments) for target, arguments in requests(stderr, name) if main in (None, target)]
        self.assertTrue(found, name)
        return found[-1]

    def test_the_content_starts_at_its_size_below_the_title_bar(self):
        self.assertEqual(self.plain_load["inner"], [1200, 820])
        # x, y (the shadow), width, height: the title bar is part of the window's geometry.
        _, _, width, height = self.last(self.plain_stderr, "xdg_surface.set_window_geometry")
        self.assertEqual(width, 1200)
        self.assertGreater(height, 820)
        q = {name: answer.get("answer") for name, answer in self.plain_load["queries"].items()}
        self.assertEqual(q["inner_size"], {"width": 1200, "height": 820})
        self.assertEqual(q["outer_size"], {"width": 1200, "height": height})
        self.assertEqual(q["inner_position"], {"x": 0, "y": 0})
        self.assertEqual(self.plain_load["queries"]["cursor_position"], {"refusal": "the display has no pointer"})

    def test_the_minimum_and_maximum_hold_the_content_with_the_title_bar_added(self):
        _, _, _, height = self.last(self.plain_stderr, "xdg_surface.set_window_geometry")
        bar = height - 820
        self.assertEqual(self.last(self.plain_stderr, "xdg_toplevel.set_min_size"), (960, 640 + bar))
        self.assertEqual(self.last(self.plain_stderr, "xdg_toplevel.set_max_size"), (0, 0))
        self.assertEqual(self.bounded_load["inner"], [1100, 700])
        self.assertEqual(self.last(self.bounded_stderr, "xdg_toplevel.set_min_size"), (960, 640 + bar))
        self.assertEqual(self.last(self.bounded_stderr, "xdg_toplevel.set_max_size"), (1100, 700 + bar))

    def test_nurt_prints_nothing_a_bare_gtk_window_does_not(self):
        def messages(stderr):
            # Up to the compositor's loss, which the web process may report first, and
            # without the program's name, pid and time.
            lines = own_lines(stderr.split("\nthread 'main'")[0])
            return {re.sub(r"^\(.*?\): |\d\d:\d\d:\d\d\.\d+: ", "", line) for line in lines
                    if "Error reading events from display" not in line}
        self.assertLessEqual(messages(self.plain_stderr), messages(self.bare_stderr))
        self.assertNotIn("gdk_seat_get_pointer", self.plain_stderr)

    def test_the_compositor_s_loss_is_reported_and_ends_with_101(self):
        for status, stderr in ((self.plain_status, self.plain_stderr), (self.bounded_status, self.bounded_stderr)):
            self.assertEqual(status, 101, own_lines(stderr))
            self.assertRegex(stderr, r"\nthread 'main' \(\d+\) failed at shell/gtk/gtk_wayland\.cc:\d+:\d+:\n"
                                     r"lost the connection to the display wayland-1\n")


class ScaleTest(unittest.TestCase):
    """An output at scale 2 under either compositor, X11 with GDK_SCALE=2, and sway's
    fractional 1.5, which the toolkit takes as 2 (the compositor scales its frames down)."""

    CASES = [
        ("sway at 2", lambda: WaylandSession(service_host(), compositor="sway", scale=2, pages=pages()), None),
        ("sway at 1.5", lambda: WaylandSession(service_host(), compositor="sway", scale=1.5, pages=pages()), None),
        ("weston at 2", lambda: WaylandSession(service_host(), compositor="weston", scale=2, pages=pages()), None),
        ("X11 with GDK_SCALE=2", lambda: Session(service_host(), pages=pages()), {"GDK_SCALE": "2"}),
    ]

    def test_the_page_and_the_window_queries_see_scale_2(self):
        for name, make, env in self.CASES:
            with self.subTest(name), make() as session:
                app = session.launch([program("NURT_WAYLAND_APP")], env=env)
                load = wait_kind(session.server, "load")
                app.stop()
                print(f"\n{name}: {load}", file=sys.stderr)
                q = {query: answer.get("answer") for query, answer in load["queries"].items()}
                self.assertEqual((load["inner"], load["ratio"]), ([1200, 820], 2))
                self.assertEqual(q["inner_size"], {"width": 2400, "height": 1640})
                self.assertEqual(q["scale_factor"], 2)
                self.assertEqual(q["current_monitor"]["scaleFactor"], 2)


if __name__ == "__main__":
    unittest.main()
