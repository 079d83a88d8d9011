"""One NURT per session: a later launch on the same session bus hands its launch over to the
NURT that runs, which shows its window again, and ends at once without a window, a web
process or anything in the profile. Without a bus every launch runs on its own."""

import re
import sys
import time
import unittest

from nurt_harness import Session, process_name, process_tree, program, service_host

from e2e_support import account_page

# Marks of a launch as a desktop sets them: an X11 startup-notification id and a Wayland
# activation token. Neither carries a _TIME part, so the window's focus request keeps the
# current time (the X server ignores one from its future).
STARTUP_ID = "nurt-e2e-second-launch"
ACTIVATION_TOKEN = "nurt-e2e-third-launch"


def profile_listing(app):
    """Every path in the profile and cache folders of `app`'s home, relative to the home, with
    its size and time of last change."""
    paths = []
    for folder in (app.data_home / "app.nurt", app.cache_home / "app.nurt"):
        if folder.exists():
            paths += [folder, *folder.rglob("*")]
    listing = []
    for path in paths:
        status = path.lstat()
        listing.append((str(path.relative_to(app.home)), status.st_size, status.st_mtime_ns))
    return sorted(listing)


def settled_listing(app, quiet=2.0, timeout=30.0):
    """The profile listing once the engine has written nothing new for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    listing = profile_listing(app)
    while True:
        time.sleep(quiet)
        again = profile_listing(app)
        if again == listing:
            return listing
        if time.monotonic() >= deadline:
            raise AssertionError(f"the profile still changes after {timeout} s")
        listing = again


# The warning of the engine's session bus proxy in its sandbox when no bus answers.
BUS_PROXY_WARNING = re.compile(r"^\*\* \(process:\d+\): WARNING \*\*: [0-9:.]+: Failed to connect to bus: "
                               r"Could not connect: No such file or directory$")


def without_bus_proxy_warning(stderr):
    """`stderr` without blank lines and the bus proxy's one warning."""
    return "\n".join(line for line in stderr.splitlines() if line and not BUS_PROXY_WARNING.match(line))


def focused_window(session):
    """The window that has the X input focus (a number; 1 is PointerRoot)."""
    return int(session.display.tool("xdotool", "getwindowfocus", "-f").strip())


def hand_over(session, first, env):
    """A later launch sharing the home of `first`; returns (status, seconds, names of every
    process seen in its tree while it ran and after it ended, its standard error)."""
    began = time.monotonic()
    later = session.launch([program("NURT_EXECUTABLE")], home=first.home, env=env)
    seen = set()
    # A hand-over takes well under a second; a launch still running after ten (status None)
    # made its own window.
    while later.poll() is None and time.monotonic() - began < 10:
        seen.update(name_or_none(pid) for pid in process_tree(later.pid) if pid != later.pid)
        time.sleep(0.01)
    status = later.poll()
    seconds = time.monotonic() - began
    # Whatever it started and left behind stays in its session.
    seen.update(name_or_none(pid) for pid in process_tree(later.pid) if pid != later.pid)
    return status, seconds, sorted(n for n in seen if n is not None), later.stderr()


def name_or_none(pid):
    try:
        return process_name(pid)
    except OSError:
        return None


class SecondLaunchTest(unittest.TestCase):
    """Xvfb has no window manager to minimise a window: unmapping it stands for that (GTK
    takes an unmap it did not ask for as iconified), and nothing has the focus then."""

    @classmethod
    def setUpClass(cls):
        cls.session = Session(host=service_host(), pages={"/account": account_page([])}, bus=True).start()
        try:
            s = cls.session
            cls.first, cls.window = s.launch_window([program("NURT_EXECUTABLE")], "NURT")
            cls.window.wait_drawn(timeout=30)
            cls.startup_id_at_start = cls.window.property_text("_NET_STARTUP_ID")
            cls.profile_before = settled_listing(cls.first)
            cls.engine_before = sorted(process_name(p) for p in process_tree(cls.first.pid) if p != cls.first.pid)

            s.display.tool("xdotool", "windowunmap", "--sync", str(cls.window.id))
            cls.before = (cls.window.is_viewable(), focused_window(s))
            cls.second = hand_over(s, cls.first, {"DESKTOP_STARTUP_ID": STARTUP_ID})
            cls.after_second = cls.shown_state()
            cls.startup_id_after_second = cls.window.property_text("_NET_STARTUP_ID")

            s.display.tool("xdotool", "windowunmap", "--sync", str(cls.window.id))
            cls.third = hand_over(s, cls.first, {"XDG_ACTIVATION_TOKEN": ACTIVATION_TOKEN})
            cls.after_third = cls.shown_state()
            cls.startup_id_after_third = cls.window.property_text("_NET_STARTUP_ID")

            cls.profile_after = profile_listing(cls.first)
            cls.engine_after = sorted(process_name(p) for p in process_tree(cls.first.pid) if p != cls.first.pid)
            cls.windows = s.display.find_windows("NURT")
            print(f"\nprofile before: {cls.profile_before}\nprofile after:  {cls.profile_after}\n"
                  f"first window 0x{cls.window.id:x}: before (viewable, focus) {cls.before}, "
                  f"after the second launch {cls.after_second}, after the third {cls.after_third}\n"
                  f"engine of the first before {cls.engine_before}, after {cls.engine_after}\n"
                  f"second launch (status, seconds, processes, stderr): {cls.second}\n"
                  f"third launch: {cls.third}\n{cls.startup_id_at_start}\n{cls.startup_id_after_second}\n"
                  f"{cls.startup_id_after_third}", file=sys.stderr)
            cls.exit_status = cls.first.close_and_wait(cls.window)
            cls.stderr = cls.first.stderr()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    @classmethod
    def shown_state(cls):
        """(viewable, focused window) once the window is back, or as it is after 10 s."""
        deadline = time.monotonic() + 10
        while not (cls.window.is_viewable() and focused_window(cls.session) == cls.window.id):
            if time.monotonic() >= deadline:
                break
            time.sleep(0.05)
        return cls.window.is_viewable(), focused_window(cls.session)

    def test_the_first_window_was_hidden_and_unfocused_before(self):
        viewable, focus = self.before
        self.assertFalse(viewable)
        self.assertNotEqual(focus, self.window.id)

    def test_a_later_launch_ends_with_zero_silently_and_starts_no_process(self):
        for name, (status, seconds, processes, stderr) in (("second", self.second), ("third", self.third)):
            with self.subTest(name):
                self.assertEqual(status, 0, stderr)
                self.assertEqual(stderr, "")
                self.assertEqual(processes, [])
        # Neither launch added to the engine of the first either.
        self.assertEqual(self.engine_after, self.engine_before)
        self.assertTrue(any(name.startswith("WebKitWebProces") for name in self.engine_before), self.engine_before)

    def test_the_first_window_is_mapped_and_focused_again(self):
        self.assertEqual(self.after_second, (True, self.window.id))
        self.assertEqual(self.after_third, (True, self.window.id))
        self.assertEqual(self.windows, [self.window])

    def test_the_launch_s_startup_id_or_token_reaches_the_window(self):
        self.assertEqual(self.startup_id_at_start, "_NET_STARTUP_ID:  not found.")
        self.assertEqual(self.startup_id_after_second, f'_NET_STARTUP_ID(UTF8_STRING) = "{STARTUP_ID}"')
        self.assertEqual(self.startup_id_after_third, f'_NET_STARTUP_ID(UTF8_STRING) = "{ACTIVATION_TOKEN}"')

    def test_nothing_is_created_in_the_profile(self):
        self.assertIn(".local/share/app.nurt", [path for path, _, _ in self.profile_before])
        self.assertEqual(self.profile_after, self.profile_before)

    def test_the_first_still_ends_with_zero_on_its_close(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertEqual(self.stderr, "")


class WithoutABusTest(unittest.TestCase):
    """The harness points the bus address at a socket that never exists: no bus answers, and
    none is started for the programs."""

    def test_both_launches_run_silently_each_with_its_window(self):
        with Session(host=service_host(), pages={"/account": account_page([])}) as s:
            first, window = s.launch_window([program("NURT_EXECUTABLE")], "NURT")
            second = s.launch([program("NURT_EXECUTABLE")], home=first.home,
                              env={"DESKTOP_STARTUP_ID": STARTUP_ID})
            deadline = time.monotonic() + 60
            while len(windows := s.display.find_windows("NURT")) < 2 and time.monotonic() < deadline:
                time.sleep(0.1)
            print(f"\nwithout a bus: windows {windows}, pids {[w.pid() for w in windows]}, "
                  f"launches {first.pid} {second.pid}", file=sys.stderr)
            self.assertEqual(sorted(w.pid() for w in windows), sorted([first.pid, second.pid]))
            # Both pages loaded before the closes: a close while a web process still starts
            # races the engine's sandbox setting up its bus proxy.
            s.server.wait_report(timeout=60)
            s.server.wait_report(timeout=60)
            later = next(w for w in windows if w != window)
            statuses = [second.close_and_wait(later), first.close_and_wait(window)]
            print(f"exit statuses {statuses}", file=sys.stderr)
            self.assertEqual(statuses, [0, 0], (first.stderr(), second.stderr()))
            # Without a bus NURT says nothing; the sandbox's bus proxy of the engine may say once
            # that it found no bus to connect to, which is all a bus-less session can show.
            self.assertEqual((without_bus_proxy_warning(first.stderr()), without_bus_proxy_warning(second.stderr())),
                             ("", ""))


if __name__ == "__main__":
    unittest.main()
