"""The real NURT under Xvfb, with the account page served over HTTPS inside a private network
namespace: the window, the remote road of the bridge, and a user's close."""

import sys
import tempfile
import unittest
from pathlib import Path

from nurt_harness import Session, program, service_host

from e2e_support import account_page, acl, desktop_entry_value, granted_commands

# Besides every granted command: ungranted ones, an own command, the channel fetch (which
# skips the table from any page) and a group the shell does not have.
EXTRA_CALLS = [
    ["plugin:window|set_title", {"title": "x"}],
    ["plugin:app|default_window_icon", {}],
    ["plugin:log|log", {}],
    ["hello", {}],
    ["plugin:__channel__|fetch", {"id": 1}],
]


class MainWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.granted = granted_commands()
        calls = [[command, {}] for command in cls.granted] + EXTRA_CALLS
        cls.session = Session(host=service_host(), pages={"/account": account_page(calls)}).start()
        try:
            cls.app, cls.window = cls.session.launch_window([program("NURT_EXECUTABLE")], "NURT")
            cls.report = cls.session.server.wait_report(timeout=60)
            cls.drawn = cls.window.wait_drawn(timeout=30)
            cls.title = cls.window.title()
            cls.geometry = cls.window.geometry()
            cls.hints = cls.window.normal_hints()
            cls.icons = cls.window.icon_sizes()
            cls.wm_class = cls.window.wm_class()
            cls.profile = cls.app.data_home / "app.nurt"
            cls.cache = cls.app.cache_home / "app.nurt"
            cls.profile_existed = cls.profile.is_dir()
            cls.cache_existed = cls.cache.is_dir()
            print(f"\nxwininfo:\n{cls.session.display.tool('xwininfo', '-id', str(cls.window.id))}", file=sys.stderr)
            print(cls.session.display.tool("xprop", "-id", str(cls.window.id), "WM_NAME", "_NET_WM_NAME",
                                           "WM_NORMAL_HINTS", "WM_PROTOCOLS", "WM_CLASS"), file=sys.stderr)
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def test_window_is_titled_sized_centred_and_bounded(self):
        self.assertEqual(self.title, "NURT")
        self.assertEqual((self.geometry.width, self.geometry.height), (1200, 820))
        # Xvfb's screen is 1920 x 1080 and there is no frame: centred is (360, 130).
        self.assertEqual((self.geometry.x, self.geometry.y), ((1920 - 1200) // 2, (1080 - 820) // 2))
        self.assertEqual(self.hints.min_size, (960, 640))
        self.assertIsNone(self.hints.max_size)

    def test_window_has_the_default_icon(self):
        self.assertEqual(self.icons, [(32, 32)])

    def test_window_class_is_the_one_the_desktop_entry_names(self):
        startup_class = desktop_entry_value("StartupWMClass")
        self.assertEqual(startup_class, "app.nurt")
        self.assertEqual(self.wm_class, (startup_class, startup_class))

    def test_profile_and_cache_folders_exist(self):
        self.assertTrue(self.profile_existed, self.profile)
        self.assertTrue(self.cache_existed, self.cache)

    def test_screenshot_shows_the_page(self):
        self.assertFalse(self.drawn.is_blank())
        self.assertGreater(self.drawn.colours(), 2)
        # The test page's background colour fills most of the window.
        self.assertEqual(self.drawn.dominant_colour(), (0x1F, 0x6F, 0x50))

    def test_every_granted_command_is_refused_to_the_remote_page(self):
        data = self.report.data
        self.assertEqual(data["origin"], f"https://{service_host()}")
        self.assertTrue(data["has_bridge"])
        self.assertEqual(len(self.granted), 92)
        for command in self.granted + ["plugin:window|set_title", "plugin:app|default_window_icon",
                                       "plugin:log|log", "hello"]:
            with self.subTest(command=command):
                self.assertEqual(data["results"][command], {"refusal": acl(command), "type": "string"})

    def test_channel_fetch_skips_the_table_and_finds_no_channel(self):
        self.assertEqual(self.report.data["results"]["plugin:__channel__|fetch"],
                         {"refusal": "channel 1 not found", "type": "string"})

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertNotIn("dropped a request", self.stderr)


class RenamedProgramTest(unittest.TestCase):
    """The window's class does not follow the name the program was started under."""

    def test_window_class_stays_the_desktop_entry_s(self):
        with tempfile.TemporaryDirectory() as folder, \
                Session(host=service_host(), pages={"/account": account_page([])}) as session:
            renamed = Path(folder) / "renamed-program"
            renamed.symlink_to(program("NURT_EXECUTABLE"))
            app, window = session.launch_window([renamed], "NURT")
            print(session.display.tool("xprop", "-id", str(window.id), "WM_CLASS"), file=sys.stderr)
            wm_class = window.wm_class()
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
        startup_class = desktop_entry_value("StartupWMClass")
        self.assertEqual(wm_class, (startup_class, startup_class))


if __name__ == "__main__":
    unittest.main()
