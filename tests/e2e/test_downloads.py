"""Downloads against the real NURT and the real engine: the remote account page starts
attachment downloads by script, and each one waits for the user's answer in the save dialog.
A cancel writes nothing and pauses that web view's dialogs; a save writes exactly the served
bytes where the user chose; a transfer cut short, after Save or while the dialog is still
open, leaves no file and tells the user so; a name too long for the engine's temporary file is
cut, proposed or typed, and saves; a flood of downloads brings one dialog and the process keeps
answering; closing the window with a dialog open ends the run with 0."""

import json
import os
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from nurt_harness import Page, Session, program, service_host

from e2e_support import acl, page, wait_for

DIALOG = "Save File"
# Every byte value, in a body that arrives in several pieces yet fits in the socket buffers,
# so that the server has sent it whole, and logged it, before a cancelled download goes.
SERVED = bytes(range(256)) * 256
# The name the page suggests, and the plain name the dialog proposes for it, in its folder.
SUGGESTED = "../served-file.bin"
PROPOSED = "served-file.bin"
CUT_NAME = "cut-file.bin"
CUT_BODY = bytes(range(256)) * 4096
CUT_AFTER = 65536
# What a failed download's message is titled: it names the file the user chose.
CUT_MESSAGE = f"Download failed: {CUT_NAME}"
# A transfer that breaks while its save dialog is still open: the engine tells of the failure
# only once the destination is set, so the message comes after Save.
BROKEN_NAME = "broken-file.bin"
BROKEN_MESSAGE = f"Download failed: {BROKEN_NAME}"
# A suggested name of 300 characters, and one of 250 that the user types (the dialog itself
# refuses one past 255 bytes): the engine writes "<name>.wkdownload" while the file arrives,
# so a name must leave 11 of the folder's 255 bytes.
LONG_SUGGESTED = "L" * 296 + ".bin"
LONG_PROPOSED = "L" * 240 + ".bin"
LONG_TYPED = "T" * 246 + ".bin"
LONG_TYPED_SAVED = "T" * 240 + ".bin"
FLOOD = 100
PAUSE = 3.0  # seconds without a dialog for the web view after a cancel


def attachment(name, body=SERVED, **page_options):
    return Page(body, "application/octet-stream",
                headers={"Content-Disposition": f'attachment; filename="{name}"'}, **page_options)


def size(path):
    try:
        return path.stat().st_size
    except FileNotFoundError:
        return None


def files_named(home, names):
    """Every file under `home` whose name is one of `names`, the engine's profile included."""
    # os.walk passes over folders that go while it looks, as the engine's may.
    return sorted(str(Path(folder, name).relative_to(home))
                  for folder, _, files in os.walk(home) for name in files if name in names)


class DownloadsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.release_cut = threading.Event()
        pages = {
            "/account": page("downloads.html"),
            "/step": Page(b'{"n": 0}', "application/json"),
            "/file": attachment(SUGGESTED),
            "/cut": attachment(CUT_NAME, CUT_BODY, cut_after=CUT_AFTER, cut_when=cls.release_cut),
            "/broken": attachment(BROKEN_NAME, CUT_BODY, cut_after=CUT_AFTER),
            "/long": attachment(LONG_SUGGESTED),
        }
        for i in range(FLOOD):
            pages[f"/flood/{i}"] = attachment(f"flood-{i}.bin", b"flood")
        # The desktop's download folder is ~/Downloads; the test makes it exist only for a while.
        cls.config = tempfile.TemporaryDirectory()
        (Path(cls.config.name) / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        cls.session = Session(host=service_host(), pages=pages).start()
        cls.steps = 0
        try:
            cls.run_the_user()
        except BaseException:
            cls.release_cut.set()
            cls.session.stop()
            cls.config.cleanup()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.release_cut.set()
        cls.session.stop()
        cls.config.cleanup()

    # -- what the user and the page do ----------------------------------------------------

    @classmethod
    def step(cls, **step):
        cls.steps += 1
        cls.session.server.set_page("/step", Page(json.dumps({"n": cls.steps, **step}).encode(), "application/json"))

    @classmethod
    def wait_step_report(cls, timeout=30):
        while True:
            report = cls.session.server.wait_report(timeout=timeout).data
            if report.get("step") == cls.steps:
                return report

    @classmethod
    def dialogs(cls):
        return cls.session.display.find_windows(DIALOG)

    @classmethod
    def keys(cls, window, *keys):
        display = cls.session.display
        display.tool("xdotool", "windowfocus", "--sync", str(window.id))
        display.tool("xdotool", "key", *keys)

    @classmethod
    def type_text(cls, window, text):
        display = cls.session.display
        display.tool("xdotool", "windowfocus", "--sync", str(window.id))
        display.tool("xdotool", "type", "--delay", "20", text)

    @classmethod
    def save_as(cls, dialog, path):
        """Types `path` over the proposed name in the save dialog and saves."""
        cls.keys(dialog, "ctrl+a")
        cls.type_text(dialog, str(path))
        cls.keys(dialog, "Return")
        dialog.wait_gone(timeout=10)

    @classmethod
    def answered(cls, prefix, since, until=float("inf")):
        """The paths starting with `prefix` that the server answered between the two times."""
        return [r.path for r in cls.session.server.requests() if r.path.startswith(prefix) and since <= r.at < until]

    @classmethod
    def run_the_user(cls):
        s = cls.session
        display = s.display
        cls.app, cls.window = s.launch_window([program("NURT_EXECUTABLE")], "NURT",
                                              env={"XDG_CONFIG_HOME": cls.config.name})
        home = cls.app.home
        cls.ready = s.server.wait_report(timeout=60).data

        # The page asks for the attachment again and again; the user declines the dialog.
        cls.step(action="repeat", path="/file", every_ms=400)
        first = display.wait_for_window(DIALOG, timeout=30)
        cls.first_transient_for = first.property_text("WM_TRANSIENT_FOR")
        asked_from = time.monotonic()
        time.sleep(1.5)
        cls.asked_while_open = len(cls.answered("/file", asked_from))
        cls.dialogs_while_open = len(cls.dialogs())
        escaped_at = time.monotonic()
        cls.keys(first, "Escape")
        first.wait_gone(timeout=10)
        # No dialog during the pause, though the page keeps asking.
        cls.seen_in_pause = []
        while time.monotonic() < escaped_at + PAUSE - 0.5:
            cls.seen_in_pause += cls.dialogs()
            time.sleep(0.1)
        second = display.wait_for_window(DIALOG, timeout=30)
        cls.reopened_after = time.monotonic() - escaped_at
        cls.asked_in_pause = len(cls.answered("/file", escaped_at, escaped_at + PAUSE))
        cls.after_cancel = files_named(home, {SUGGESTED, PROPOSED})

        # The page stops asking; the user types a path of their own and saves.
        cls.step(action="idle")
        cls.wait_step_report()
        typed = home / "typed.bin"
        cls.save_as(second, typed)
        wait_for(lambda: size(typed) == len(SERVED), 30, f"{typed} did not reach the served size")
        cls.typed = typed.read_bytes()
        cls.dialogs_after_save = len(cls.dialogs())

        # With the download folder there, the dialog starts in it; the user saves under the
        # proposed name and the server cuts the transfer short.
        downloads = home / "Downloads"
        downloads.mkdir()
        cls.step(action="download", path="/cut")
        third = display.wait_for_window(DIALOG, timeout=30)
        cls.keys(third, "Return")
        third.wait_gone(timeout=10)
        # The engine makes the file under the chosen name before the cut.
        wait_for(lambda: (downloads / CUT_NAME).exists(), 30, f"no {CUT_NAME} in the download folder")
        cls.while_cut = sorted(p.name for p in downloads.iterdir())
        cls.release_cut.set()
        # The user is told, in a message that names the file and belongs to the window.
        message = display.wait_for_window(CUT_MESSAGE, timeout=30)
        cls.cut_message_transient_for = message.property_text("WM_TRANSIENT_FOR")
        wait_for(lambda: not any(downloads.iterdir()), 30, "the cut download left files")
        time.sleep(1.0)
        cls.after_cut = sorted(p.name for p in downloads.iterdir())
        cls.cut_anywhere = files_named(home, {CUT_NAME})
        cls.keys(message, "Escape")
        message.wait_gone(timeout=10)

        # The server breaks the next transfer while its dialog is still open; the user saves
        # afterwards.
        broken_from = time.monotonic()
        cls.step(action="download", path="/broken")
        broken_dialog = display.wait_for_window(DIALOG, timeout=30)
        wait_for(lambda: cls.answered("/broken", broken_from), 30, "the server did not answer /broken")
        # The connection is gone by now; the dialog still waits for the user.
        time.sleep(1.0)
        cls.broken_dialog_stayed = cls.dialogs() == [broken_dialog]
        cls.keys(broken_dialog, "Return")
        broken_dialog.wait_gone(timeout=10)
        message = display.wait_for_window(BROKEN_MESSAGE, timeout=30)
        cls.broken_message_transient_for = message.property_text("WM_TRANSIENT_FOR")
        time.sleep(1.0)
        cls.broken_anywhere = files_named(home, {BROKEN_NAME, BROKEN_NAME + ".wkdownload"})
        cls.keys(message, "Escape")
        message.wait_gone(timeout=10)
        downloads.rmdir()

        # Without it, the dialog starts in the home folder; the proposed name is taken by an
        # older file, and the user confirms replacing it.
        older = home / PROPOSED
        older.write_bytes(b"an older file")
        cls.step(action="download", path="/file")
        fourth = display.wait_for_window(DIALOG, timeout=30)
        cls.keys(fourth, "Return")
        transient_for_fourth = f"window id # 0x{fourth.id:x}"
        confirm = wait_for(lambda: [w for w in display.top_level_windows()
                                        if w.property_text("WM_TRANSIENT_FOR").endswith(transient_for_fourth)],
                               10, "no confirmation to replace the file")
        cls.older_while_asked = older.read_bytes()
        cls.keys(confirm[0], "alt+r")
        fourth.wait_gone(timeout=10)
        wait_for(lambda: size(older) == len(SERVED), 30, f"{older} did not reach the served size")
        cls.replaced = older.read_bytes()

        # A suggested name too long for the engine's temporary file is proposed cut, and saves.
        cls.step(action="download", path="/long")
        long_dialog = display.wait_for_window(DIALOG, timeout=30)
        cls.keys(long_dialog, "Return")
        long_dialog.wait_gone(timeout=10)
        wait_for(lambda: size(home / LONG_PROPOSED) == len(SERVED), 30, "the long name was not saved cut")
        cls.long_proposed = (home / LONG_PROPOSED).read_bytes()
        # So does one the user types.
        cls.step(action="download", path="/long")
        typed_dialog = display.wait_for_window(DIALOG, timeout=30)
        cls.save_as(typed_dialog, home / LONG_TYPED)
        wait_for(lambda: size(home / LONG_TYPED_SAVED) == len(SERVED), 30, "the typed long name was not saved cut")
        cls.long_typed = (home / LONG_TYPED_SAVED).read_bytes()
        time.sleep(0.5)
        cls.long_messages = [w.title() for w in display.top_level_windows() if w.title().startswith("Download failed")]
        # The same typed name again: its cut is taken now, by a file the user was never asked
        # about. Nothing is replaced, and the user is told.
        (home / LONG_TYPED_SAVED).write_bytes(b"kept")
        cls.step(action="download", path="/long")
        again = display.wait_for_window(DIALOG, timeout=30)
        cls.save_as(again, home / LONG_TYPED)
        taken = display.wait_for_window(f"Download failed: {LONG_TYPED_SAVED}", timeout=30)
        time.sleep(1.0)
        cls.taken_kept = (home / LONG_TYPED_SAVED).read_bytes()
        cls.taken_files = files_named(home, {LONG_TYPED, LONG_TYPED_SAVED + ".wkdownload"})
        cls.keys(taken, "Escape")
        taken.wait_gone(timeout=10)

        # A flood of downloads at once: one dialog, and the page's next call is answered.
        flood_from = time.monotonic()
        cls.step(action="flood", paths=[f"/flood/{i}" for i in range(FLOOD)])
        display.wait_for_window(DIALOG, timeout=30)
        wait_for(lambda: len(set(cls.answered("/flood/", flood_from))) >= FLOOD, 60,
                     f"the page did not ask for {FLOOD} downloads")
        time.sleep(1.0)
        cls.flood_requests = len(set(cls.answered("/flood/", flood_from)))
        cls.flood_dialogs = len(cls.dialogs())
        cls.step(action="call")
        cls.call_after_flood = cls.wait_step_report(timeout=30)["call"]

        # The user closes the window with the dialog still open.
        cls.exit_status = cls.app.close_and_wait(cls.window)
        cls.flood_files = files_named(home, {f"flood-{i}.bin" for i in range(FLOOD)} |
                                      {f"flood-{i}.bin.wkdownload" for i in range(FLOOD)})
        cls.stderr = cls.app.stderr()
        print(f"\ndialog again {cls.reopened_after:.2f} s after the Escape; {cls.asked_in_pause} downloads asked "
              f"for in the pause; flood: {cls.flood_requests} downloads asked for, {cls.flood_dialogs} dialog",
              file=sys.stderr)

    # -- what was seen ------------------------------------------------------------------

    def test_the_page_is_the_remote_account_page(self):
        self.assertEqual(self.ready["origin"], f"https://{service_host()}")

    def test_the_dialog_belongs_to_the_window_and_comes_one_at_a_time(self):
        self.assertEqual(self.first_transient_for, f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{self.window.id:x}")
        self.assertGreaterEqual(self.asked_while_open, 2)
        self.assertEqual(self.dialogs_while_open, 1)

    def test_a_cancel_writes_nothing_and_pauses_the_dialogs(self):
        self.assertEqual(self.after_cancel, [])
        self.assertEqual(self.seen_in_pause, [])
        self.assertGreaterEqual(self.asked_in_pause, 3)
        self.assertGreaterEqual(self.reopened_after, PAUSE)

    def test_a_save_writes_the_served_bytes_where_the_user_typed(self):
        self.assertEqual(self.typed, SERVED)
        self.assertEqual(self.dialogs_after_save, 0)

    def test_a_cut_transfer_leaves_no_file_and_tells_the_user(self):
        # The engine wrote under the proposed name in the download folder before the cut.
        self.assertIn(CUT_NAME, self.while_cut, self.while_cut)
        self.assertEqual(self.after_cut, [])
        self.assertEqual(self.cut_anywhere, [])
        self.assertEqual(self.cut_message_transient_for,
                         f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{self.window.id:x}")

    def test_a_transfer_broken_while_its_dialog_is_open_fails_after_save_and_writes_nothing(self):
        self.assertTrue(self.broken_dialog_stayed)
        self.assertEqual(self.broken_anywhere, [])
        self.assertEqual(self.broken_message_transient_for,
                         f"WM_TRANSIENT_FOR(WINDOW): window id # 0x{self.window.id:x}")

    def test_a_name_too_long_for_the_transfer_is_cut_proposed_or_typed(self):
        self.assertEqual(self.long_proposed, SERVED)
        self.assertEqual(self.long_typed, SERVED)
        self.assertEqual(self.long_messages, [])

    def test_a_typed_name_whose_cut_is_taken_replaces_nothing(self):
        self.assertEqual(self.taken_kept, b"kept")
        self.assertEqual(self.taken_files, [])

    def test_the_home_folder_serves_without_a_download_folder_and_replacing_asks_first(self):
        self.assertEqual(self.older_while_asked, b"an older file")
        self.assertEqual(self.replaced, SERVED)

    def test_a_flood_brings_one_dialog_and_the_page_is_still_answered(self):
        self.assertEqual(self.flood_requests, FLOOD)
        self.assertEqual(self.flood_dialogs, 1)
        self.assertEqual(self.call_after_flood, {"refusal": acl("plugin:app|version")})

    def test_closing_the_window_with_a_dialog_open_ends_the_run_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)
        self.assertEqual(self.flood_files, [])
        self.assertNotIn("CRITICAL", self.stderr)


if __name__ == "__main__":
    unittest.main()
