"""Xvfb and the window helpers, proved on xmessage (x11-utils) without NURT."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from nurt_harness import Display, Geometry, HarnessError, Session

TITLE = 'probe "quoted" \\ title'


class DisplayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The client runs inside the namespace: the X socket file must serve it there.
        cls.session = Session(pages={"/account": "unused"}).start()
        print(f"\nharness start with display: {cls.session.start_seconds:.3f} s", file=sys.stderr)
        cls.display = cls.session.display

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def launch_probe(self, title=TITLE):
        app, window = self.session.launch_window(["xmessage", "-title", title, "-geometry", "+50+60",
                                                  "-xrm", "xmessage.minWidth: 400", "-xrm", "xmessage.minHeight: 300",
                                                  "The harness draws this."], title, timeout=20)
        self.addCleanup(app.stop)
        return app, window

    def set_property(self, window, name, fmt, value):
        self.display.tool("xprop", "-id", str(window.id), "-f", name, fmt, "-set", name, value)

    def test_reads_what_the_client_set(self):
        app, window = self.launch_probe()
        self.assertEqual(window.wm_name(), TITLE)
        self.assertEqual(window.title(), TITLE)  # no _NET_WM_NAME: WM_NAME stands in
        self.assertEqual(window.wm_class(), ("xmessage", "Xmessage"))
        geometry = window.geometry()
        self.assertEqual((geometry.x, geometry.y), (50, 60))
        hints = window.normal_hints()
        self.assertEqual(hints.min_size, (400, 300))
        self.assertEqual(hints.user_position, (50, 60))
        self.assertIsNone(hints.max_size)
        self.assertIsNone(window.pid())  # xmessage does not say
        self.assertEqual(window.icon_sizes(), [])
        region = window.wait_drawn(timeout=10)
        self.assertEqual((region.width, region.height), (geometry.width, geometry.height))
        self.assertGreater(region.colours(), 1)
        self.assertIsNone(app.poll())

    def test_reads_properties_exactly(self):
        _, window = self.launch_probe("probe for properties")
        self.set_property(window, "_NET_WM_NAME", "8u", 'Prüfung ☃ \\ "q"')
        self.assertEqual(window.title(), 'Prüfung ☃ \\ "q"')
        self.assertEqual(self.display.find_windows('Prüfung ☃ \\ "q"'), [window])
        self.set_property(window, "_NET_WM_PID", "32c", "4242")
        self.assertEqual(window.pid(), 4242)
        icons = [(2, 2, [0xFFFF0000] * 4), (1, 3, [0xFF00FF00] * 3)]
        values = [v for w, h, pixels in icons for v in (w, h, *pixels)]
        self.set_property(window, "_NET_WM_ICON", "32" + "c" * len(values), ",".join(map(str, values)))
        self.assertEqual(window.icon_sizes(), [(2, 2), (1, 3)])
        self.set_property(window, "_NET_WM_ICON", "32ccc", "2,2,1")
        with self.assertRaises(HarnessError):
            window.icon_sizes()

    def test_close_is_a_delete_request_the_client_answers(self):
        app, window = self.launch_probe("probe to close")
        window.close()
        # xmessage leaves with status 1 when asked to close; a destroyed window (what
        # xdotool windowclose does) would leave it running instead.
        self.assertEqual(app.wait(timeout=10), 1)
        window.wait_gone(timeout=5)
        self.assertEqual(self.display.find_windows("probe to close"), [])
        with self.assertRaises(HarnessError):
            window.close()  # gone: an error here, not the end of the test process
        with self.assertRaises(HarnessError):
            window.geometry()

    def test_close_and_wait_gives_the_status_the_close_ends_with(self):
        app, window = self.launch_probe("probe to close and wait for")
        self.assertEqual(app.close_and_wait(window, timeout=10), 1)

    def test_missing_window_times_out_with_the_titles_seen(self):
        _, _window = self.launch_probe("probe that is there")
        with self.assertRaises(HarnessError) as raised:
            self.display.wait_for_window("no such window", timeout=0.3)
        self.assertIn("probe that is there", str(raised.exception))

    def test_screenshot_saves_a_png(self):
        _, window = self.launch_probe("probe to photograph")
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "shot.png"
            self.display.screenshot().crop(window.geometry()).save_png(path)
            described = subprocess.run(["identify", "-format", "%m %wx%h", str(path)],
                                       capture_output=True, text=True, check=True).stdout
        geometry = window.geometry()
        self.assertEqual(described, f"PNG {geometry.width}x{geometry.height}")


class DisplayLifeTest(unittest.TestCase):
    def test_screen_starts_empty(self):
        with Display() as display:
            shot = display.screenshot()
            self.assertEqual(display.top_level_windows(), [])
        self.assertEqual((shot.width, shot.height), (1920, 1080))
        self.assertTrue(shot.is_blank())

    def test_two_servers_get_two_displays_and_stop(self):
        with Display() as first, Display() as second:
            self.assertNotEqual(first.name, second.name)
            socket_file = Path(f"/tmp/.X11-unix/X{first.number}")
            self.assertTrue(socket_file.exists())
        self.assertFalse(socket_file.exists())

    def test_crop_outside_the_screen_is_an_error(self):
        with Display() as display:
            shot = display.screenshot()
        self.assertEqual(shot.crop(Geometry(1900, 1070, 100, 100)).width, 20)
        with self.assertRaises(HarnessError):
            shot.crop(Geometry(1920, 0, 10, 10))


if __name__ == "__main__":
    unittest.main()
