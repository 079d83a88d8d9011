"""The headless compositors and the wire client, proved without NURT."""

import os
import pwd
import unittest

from nurt_harness import HarnessError
from nurt_harness.users import USER
from nurt_harness.wayland import LOGICAL_SCREEN, Sway, WaylandSession, Weston
from nurt_harness.wayland_wire import activation_token


def owner(pid):
    return os.stat(f"/proc/{pid}").st_uid


class CompositorTest(unittest.TestCase):
    def test_sway_runs_as_the_user_and_answers_its_tools(self):
        with Sway(scale=2) as sway:
            self.assertEqual(owner(sway.pid), pwd.getpwnam(USER).pw_uid)
            self.assertTrue((sway.runtime_dir / sway.name).is_socket())
            self.assertEqual(sway.windows(), [])
            output = sway.msg("-t", "get_outputs")[0]
            self.assertEqual((output["rect"]["width"], output["rect"]["height"], output["scale"]), (*LOGICAL_SCREEN, 2.0))
            shot = sway.screenshot()
            self.assertEqual((shot.width, shot.height), (LOGICAL_SCREEN[0] * 2, LOGICAL_SCREEN[1] * 2))
            first, second = (activation_token(str(sway.runtime_dir), sway.name) for _ in range(2))
            self.assertTrue(first)
            self.assertNotEqual(first, second)

    def test_weston_offers_no_activation(self):
        with Weston() as weston:
            self.assertEqual(weston.name, "wayland-1")
            with self.assertRaisesRegex(HarnessError, "no xdg_activation_v1"):
                activation_token(str(weston.runtime_dir), weston.name)

    def test_a_session_has_a_bus_with_the_settings_portal_of_its_user_and_no_window_of_it(self):
        with WaylandSession(compositor="sway", network=False) as session:
            names = session.portal.setting_names("org.gnome.desktop.interface")
            self.assertTrue({"gtk-theme", "font-name", "color-scheme"} <= names, names)
            self.assertEqual(session.portal.setting_names("org.example.none"), set())
            self.assertEqual([owner(pid) for pid in session.portal.pids],
                             [pwd.getpwnam(USER).pw_uid] * 2)
            # The backend is a GTK program on the compositor, but shows nothing until asked.
            self.assertEqual(session.compositor.windows(), [])


if __name__ == "__main__":
    unittest.main()
