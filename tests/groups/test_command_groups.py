"""The shell's command groups from a page of the local origin, in a test build of NURT under
Xvfb with the real engine: a table of calls and answers per group, the seventeen granted
commands nothing serves, a resize that reaches the page as an event, and a window menu that
xdotool opens."""

import json
import struct
import sys
import tempfile
import time
import unittest
import zlib
from pathlib import Path

from nurt_harness import HarnessError, Page, Session, program, service_host

LARGE_WIDTH = 1024


def png(width, height, rows, claimed=None):
    """A PNG of RGBA rows (bytes of width * 4 each); `claimed` overrides the header's size."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    w, h = claimed or (width, height)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico_2x2():
    """An ICO with one 32-bit BMP entry: red, green / blue, white."""
    bgra = {"red": b"\x00\x00\xff\xff", "green": b"\x00\xff\x00\xff", "blue": b"\xff\x00\x00\xff",
            "white": b"\xff\xff\xff\xff"}
    xor = bgra["blue"] + bgra["white"] + bgra["red"] + bgra["green"]  # bottom row first
    mask = b"\x00" * 8  # two rows of 1-bit mask, each padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, 2, 4, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, len(image), 22) + image


SMALL_PNG_PIXELS = [[(10, 20, 30, 255), (40, 50, 60, 128), (70, 80, 90, 0)],
                    [(1, 2, 3, 4), (5, 6, 7, 8), (9, 10, 11, 12)]]


def make_fixtures(folder):
    small = png(3, 2, [bytes(c for p in row for c in p) for row in SMALL_PNG_PIXELS])
    (folder / "small.png").write_bytes(small)
    rows = [bytes(c for x in range(LARGE_WIDTH) for c in (x & 255, y & 255, 7, 200)) for y in range(1024)]
    (folder / "large.png").write_bytes(png(LARGE_WIDTH, 1024, rows))
    (folder / "huge.png").write_bytes(png(1, 1, [b"\x00\x00\x00\x00"], claimed=(10000, 10000)))
    (folder / "notes.txt").write_text("not an image\n")
    (folder / "a-folder.png").mkdir()
    return {
        "png_bytes": list(small),
        "ico_bytes": list(ico_2x2()),
        "png_path": str(folder / "small.png"),
        "large_path": str(folder / "large.png"),
        "large_width": LARGE_WIDTH,
        "huge_path": str(folder / "huge.png"),
        "text_path": str(folder / "notes.txt"),
        "missing_path": str(folder / "missing.png"),
        "directory_path": str(folder / "a-folder.png"),
    }


def flat(pixels):
    return [c for row in pixels for p in row for c in p]


class CommandGroupsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.folder = Path(cls.scratch.name)
        cls.cwd = cls.folder / "work"
        cls.cwd.mkdir()
        fixtures = make_fixtures(cls.folder)
        pages = {"/fixtures.json": Page(json.dumps(fixtures).encode(), "application/json",
                                        headers={"Access-Control-Allow-Origin": "*"})}
        cls.session = Session(host=service_host(), pages=pages).start()
        cls.pending = []
        try:
            display = cls.session.display
            display.tool("xdotool", "mousemove", "123", "45")
            cls.app, cls.window = cls.session.launch_window([program("NURT_GROUPS_APP")], "NURT", cwd=str(cls.cwd))
            cls.calls = cls.wait_for(lambda r: r["kind"] == "calls", 120)["data"]
            print(json.dumps(cls.calls, indent=1, ensure_ascii=False), file=sys.stderr)
            cls.geometry = cls.window.geometry()
            cls.focus = cls.focused_window()
            cls.menu_bar = cls.open_window_menu()
            cls.popup = cls.use_popup()
            cls.resize = cls.resize_window()
            cls.move = cls.move_window()
            cls.focus_event = cls.focus_window()
            cls.exit_status = cls.app.close_and_wait(cls.window)
            cls.stderr = cls.app.stderr()
        except BaseException:
            cls.session.stop()
            cls.scratch.cleanup()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.scratch.cleanup()

    # -- driving the window ---------------------------------------------------------------

    @classmethod
    def wait_for(cls, matches, timeout):
        """The first report that `matches`, earlier ones kept for later waits."""
        deadline = time.monotonic() + timeout
        while True:
            for i, report in enumerate(cls.pending):
                if matches(report):
                    return cls.pending.pop(i)
            left = deadline - time.monotonic()
            if left <= 0:
                raise HarnessError(f"no matching report within {timeout} s; got {cls.pending}")
            cls.pending.append(cls.session.server.wait_report(timeout=left).data)

    @classmethod
    def focused_window(cls):
        """The id of the window with the input focus; None when the focus is no window (the
        X server's pointer-root focus, without a window manager)."""
        try:
            return int(cls.session.display.tool("xdotool", "getwindowfocus").strip())
        except HarnessError:
            return None

    @classmethod
    def activation(cls, item, timeout=20):
        return cls.wait_for(lambda r: r["kind"] == "event" and r["data"]["event"] == "menu:activated"
                            and r["data"]["payload"]["id"] == item, timeout)["data"]["payload"]

    @classmethod
    def click(cls, x, y):
        cls.session.display.tool("xdotool", "mousemove", str(x), str(y), "click", "1")

    @classmethod
    def wait_for_popup(cls, timeout=20):
        """The override-redirect window of an open menu: a top level that is not the main window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            # GTK also maps a small input-only helper off screen while a menu holds the pointer.
            for window in cls.session.display.top_level_windows():
                if window == cls.window:
                    continue
                geometry = window.geometry()
                if geometry.x >= 0 and geometry.y >= 0 and geometry.width > 20:
                    return geometry
            time.sleep(0.1)
        raise HarnessError("no menu window appeared")

    @classmethod
    def open_window_menu(cls):
        # The bar's first title, "Test", sits at the window's top left.
        cls.click(cls.geometry.x + 20, cls.geometry.y + 12)
        menu = cls.wait_for_popup()
        cls.click(menu.x + 30, menu.y + 15)  # its first item, "Hello"
        return {"menu_window": menu, "activation": cls.activation("hello-item")}

    @classmethod
    def use_popup(cls):
        answer = cls.wait_for(lambda r: r["kind"] == "popup", 20)["data"]
        menu = cls.wait_for_popup()
        cls.click(menu.x + 30, menu.y + menu.height - 15)  # its last item, "Toggle"
        return {"answer": answer, "menu_window": menu, "activation": cls.activation("toggle-item")}

    @classmethod
    def resize_window(cls):
        cls.session.display.tool("xdotool", "windowsize", str(cls.window.id), "1000", "700")
        return cls.wait_for(lambda r: r["kind"] == "event" and r["data"]["event"] == "window:resized"
                            and r["data"]["payload"] == {"width": 1000, "height": 700}, 20)["data"]

    @classmethod
    def move_window(cls):
        cls.session.display.tool("xdotool", "windowmove", str(cls.window.id), "100", "50")
        return cls.wait_for(lambda r: r["kind"] == "event" and r["data"]["event"] == "window:moved"
                            and r["data"]["payload"] == {"x": 100, "y": 50}, 20)["data"]

    @classmethod
    def focus_window(cls):
        cls.session.display.tool("xdotool", "windowfocus", "--sync", str(cls.window.id))
        return cls.wait_for(lambda r: r["kind"] == "event" and r["data"]["event"] == "window:focus", 20)["data"]

    # -- the answers ----------------------------------------------------------------------

    def check_table(self, group, expected):
        results = self.calls[group]
        for name, want in expected.items():
            with self.subTest(group=group, call=name):
                got = results[name]
                if callable(want):
                    self.assertTrue(want(got), f"{name}: {got}")
                elif isinstance(want, Refusal):
                    self.assertEqual(got, {"refusal": want.text})
                else:
                    self.assertEqual(got, {"answer": want})

    def test_the_page_ran_to_the_end(self):
        self.assertNotIn("page_error", self.calls)

    def test_app(self):
        self.check_table("app", {
            "name": "NURT", "version": "0.5.0", "identifier": "app.nurt", "bundle_type": None,
            "supports_multiple_windows": True, "shell_version": "1.0.0",
            "name_with_a_field": Refusal('unknown field "x"'),
        })

    def test_path(self):
        home = str(self.app.home)
        data = str(self.app.data_home)
        config = str(Path(home) / ".config")
        cache = str(self.app.cache_home)
        self.check_table("path", {
            "basename": "c.txt", "basename_ext": "c", "basename_trailing": "b", "dirname": "/a/b",
            "dirname_bare": ".", "extname": ".gz", "extname_dotfile": "", "is_absolute": True,
            "is_relative": False, "join": "b/c", "join_absolute": "/foo/bar/baz/asdf", "normalize": "/a/c/",
            "resolve": "/x", "resolve_relative": f"{self.cwd}/a/b",
            "dir_app_data": f"{data}/app.nurt", "dir_app_config": f"{config}/app.nurt",
            "dir_app_cache": f"{cache}/app.nurt", "dir_app_log": f"{data}/app.nurt/logs",
            "dir_app_local_data": f"{data}/app.nurt", "dir_config": config, "dir_cache": cache, "dir_data": data,
            "dir_home": home, "dir_temp": "/tmp", "dir_resource": str(Path(program("NURT_GROUPS_APP")).parent),
            "dir_runtime": f"{home}/.runtime",
            "dir_download": Refusal("the user has no download directory"),
            "dir_with_path": f"{data}/app.nurt/notes/today.txt",
            "bad_directory": Refusal('field "directory": unknown directory kind "AppData"'),
            "bad_absolute_rest": Refusal('field "path" must be relative to the directory'),
            "bad_missing_path": Refusal('missing field "path"'),
            "bad_path_type": Refusal('field "path" must be a string'),
            "bad_nul": Refusal('field "path" must not contain a NUL character'),
            "bad_paths_type": Refusal('field "paths" must hold strings only (item 1 is not one)'),
            "bad_unknown_field": Refusal('unknown field "extra"'),
        })

    def test_event(self):
        name_rule = "may hold only letters, digits, '-', '/', ':' and '_'"
        self.check_table("event", {
            "emit": None, "emit_to_main": None, "emit_to_webview": None, "emit_to_any": None, "emit_to_other": None,
            "emit_to_narrowed": None, "emit_narrowed_to_main": None, "unlisten_by_page": None,
            "listen": lambda got: isinstance(got.get("answer"), int) and got["answer"] > 0,
            "unlisten": None,
            "unlisten_again": lambda got: got["refusal"].startswith('field "eventId": no listener ')
            and got["refusal"].endswith(" for event test:raw"),
            "bad_quote": Refusal(f'field "event" is invalid: event name {name_rule}'),
            "bad_quote_emit": Refusal(f'field "event" is invalid: event name {name_rule}'),
            "bad_empty_event": Refusal('field "event" is invalid: event name is empty'),
            "bad_handler": Refusal('field "handler" must be an integer from 0 to 9007199254740991'),
            "bad_missing_handler": Refusal('missing field "handler"'),
            "bad_missing_target": Refusal('missing field "target"'),
            "bad_target_label": Refusal('field "target" of kind "Window" needs a non-empty label'),
            "bad_target_kind": Refusal('field "target" must have a kind: "Any", "Window" or "WebView"'),
            "bad_event_id": Refusal('field "eventId" must be an integer from 1 to 9007199254740991'),
        })
        # emit, to main, to the web view, to any; not to another window; nothing after unlisten.
        self.assertEqual(self.calls["event"]["heard"], [{"n": 1}, {"n": 2}, {"n": 3}, "four"])
        # A listener narrowed to a window hears what is sent there, and nothing sent elsewhere.
        self.assertEqual(self.calls["event"]["narrowed"], ["narrow"])

    def monitor(self):
        return {"name": self.calls["window"]["primary_monitor"]["answer"]["name"],
                "position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080},
                "workArea": {"position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080}},
                "scaleFactor": 1}

    def test_window(self):
        g = self.geometry
        focused = self.focus == self.window.id
        self.check_table("window", {
            "get_all_windows": ["main"], "scale_factor": 1,
            # No window manager, so no frame: the outer and inner rectangles are one.
            "inner_position": {"x": g.x, "y": g.y}, "outer_position": {"x": g.x, "y": g.y},
            "inner_size": {"width": g.width, "height": g.height}, "outer_size": {"width": g.width, "height": g.height},
            "is_fullscreen": False, "is_minimized": False, "is_maximized": False, "is_focused": focused,
            "is_decorated": True, "is_resizable": True, "is_maximizable": True, "is_minimizable": True,
            "is_closable": True, "is_visible": True, "is_enabled": True, "title": "NURT", "title_by_label": "NURT",
            "theme": "light", "is_always_on_top": False,
            "current_monitor": self.monitor(), "primary_monitor": self.monitor(),
            "available_monitors": [self.monitor()], "monitor_from_point": self.monitor(),
            "monitor_from_point_outside": None,
            "cursor_position": {"x": 123, "y": 45},
            "internal_toggle_maximize": None,
            "bad_label": Refusal("window nope not found"),
            "bad_label_type": Refusal('field "label" must be a string or null'),
            "bad_empty_label": Refusal('field "label" must not be empty'),
            "bad_point": Refusal('field "x" must be a number from -1000000000 to 1000000000'),
            "bad_point_missing": Refusal('missing field "y"'),
            "bad_field": Refusal('unknown field "label"'),
        })
        self.assertEqual((g.width, g.height), (1200, 820))
        name = self.calls["window"]["primary_monitor"]["answer"]["name"]
        self.assertTrue(isinstance(name, str) and name, name)

    def test_webview(self):
        self.check_table("webview", {
            "get_all_webviews": [{"label": "main", "windowLabel": "main"}],
            "webview_position": {"x": 0, "y": 0},
            "webview_size": {"width": 1200, "height": 820},
            "webview_size_by_label": {"width": 1200, "height": 820},
            "bad_label": Refusal("webview nope not found"),
        })

    def test_image_and_resources(self):
        img = self.calls["image"]
        rid = img["new"]["answer"]
        is_rid = lambda got: isinstance(got.get("answer"), int) and got["answer"] > 0
        self.check_table("image", {
            "new": is_rid, "size": {"width": 2, "height": 2},
            "rgba": [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0],
            "from_bytes_png": is_rid, "from_bytes_png_size": {"width": 3, "height": 2},
            "from_bytes_png_rgba": flat(SMALL_PNG_PIXELS),
            "from_bytes_ico": is_rid, "from_bytes_ico_size": {"width": 2, "height": 2},
            "from_bytes_ico_rgba": [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255],
            "from_path": is_rid, "from_path_size": {"width": 3, "height": 2},
            "from_path_large": is_rid,
            "large_rgba": lambda got: got["answer"]["length"] == LARGE_WIDTH * 1024 * 4
            and got["answer"]["encoding"] == "base64" and isinstance(got["answer"]["channel"], int),
            # A large answer is handed out once and then released.
            "large_fetched_again": lambda got: got.get("refusal", "").startswith("channel ")
            and got["refusal"].endswith(" not found"),
            "channel_unknown": Refusal("channel 424242 not found"),
            "channel_bad": Refusal('channel fetch takes {"id": <channel id>}'),
            "close": None,
            "close_again": Refusal(f'field "rid": no resource with id {rid}'),
            "size_after_close": Refusal(f'field "rid": no resource with id {rid}'),
            "new_after_close": lambda got: got["answer"] > img["from_path_large"]["answer"],
            "bad_rgba_length": Refusal('field "rgba": an icon of 2 x 2 pixels needs 4 x 4 bytes, not 15'),
            "bad_width_negative": Refusal('field "width" must be an integer from 1 to 4294967295'),
            "bad_width_huge": Refusal('field "width" must be an integer from 1 to 4294967295'),
            "bad_width_float": Refusal('field "width" must be an integer from 1 to 4294967295'),
            "bad_missing_height": Refusal('missing field "height"'),
            "bad_hundred_megapixels": Refusal("an image of 10000 x 10000 pixels is larger than 67108864 pixels"),
            "bad_byte": Refusal('field "rgba" must hold integers from 0 to 255 (item 0 is not one)'),
            "bad_rgba_type": Refusal('field "rgba" must be an array of at most 4194304 bytes'),
            "bad_bytes": lambda got: got["refusal"].startswith('field "bytes": '),
            "bad_bytes_empty": Refusal('field "bytes": no image bytes'),
            "bad_path_missing": Refusal(f'field "path": cannot open {self.folder}/missing.png: No such file or directory'),
            "bad_path_directory": Refusal(f'field "path": {self.folder}/a-folder.png is not a regular file'),
            "bad_path_text": lambda got: got["refusal"].startswith('field "path": '),
            "bad_path_huge": Refusal('field "path": image is larger than 67108864 pixels'),
            "bad_rid_unknown": Refusal('field "rid": no resource with id 999999'),
            "bad_rid_zero": Refusal('field "rid" must be an integer from 1 to 4294967295'),
            "bad_close_field": Refusal('missing field "rid"'),
        })
        # The channel carried the whole large image: pixel (x, y) is (x & 255, y & 255, 7, 200).
        self.assertEqual(img["large_fetched"], {"chunks": 4, "length": LARGE_WIDTH * 1024 * 4,
                                                "p0": [0, 0, 7, 200], "p1": [300 & 255, 700 & 255, 7, 200],
                                                "p2": [(LARGE_WIDTH - 1) & 255, 1023 & 255, 7, 200]})

    def test_menu(self):
        menu = self.calls["menu"]
        ids = {k: menu[k]["answer"]["rid"] for k in ("new_menu", "new_submenu", "new_item", "new_check", "new_icon",
                                                     "new_separator", "new_quit")}
        item = lambda rid, kind, id_, **more: {"rid": rid, "kind": kind, "id": id_, **more}
        open_item = lambda text, enabled=True, accel="Ctrl+O": item(ids["new_item"], "MenuItem", "open", text=text,
                                                                   enabled=enabled, accelerator=accel)
        wrap = lambda checked: item(ids["new_check"], "Check", "wrap", text="Wrap", enabled=True, checked=checked,
                                    accelerator=None)
        pic = item(ids["new_icon"], "Icon", "pic", text="Picture", enabled=True, accelerator=None)
        sep = item(ids["new_separator"], "Predefined", str(ids["new_separator"]), item="Separator")
        file_rid = ids["new_submenu"]
        self.check_table("menu", {
            "new_menu": {"rid": ids["new_menu"], "id": str(ids["new_menu"])},
            "new_submenu": {"rid": file_rid, "id": "file"},
            "new_item": {"rid": ids["new_item"], "id": "open"},
            "new_check": {"rid": ids["new_check"], "id": "wrap"},
            "new_icon": {"rid": ids["new_icon"], "id": "pic"},
            "new_separator": {"rid": ids["new_separator"], "id": str(ids["new_separator"])},
            "new_quit": {"rid": ids["new_quit"], "id": str(ids["new_quit"])},
            "append": None, "prepend": None, "insert": None, "append_to_menu": None,
            "items": [pic, sep, open_item("Open"), wrap(True)],
            "get": wrap(True), "get_missing": None,
            "remove": None, "remove_at": pic,
            "items_after_removal": [open_item("Open"), wrap(True)],
            "text": "Open", "set_text": None, "text_after": "Open…",
            "is_enabled": True, "set_enabled": None, "is_enabled_after": False,
            "is_checked": True, "set_checked": None, "is_checked_after": False,
            "set_accelerator": None, "get_after_accelerator": open_item("Open…", False, "Ctrl+Shift+O"),
            "set_accelerator_none": None, "set_icon": None, "set_icon_none": None,
            "create_default": lambda got: set(got["answer"]) == {"rid", "id"},
            "default_items": lambda got: [(i["kind"], i["text"]) for i in got["answer"]]
            == [("Submenu", "File"), ("Submenu", "Edit"), ("Submenu", "View"), ("Submenu", "Window")],
            "set_as_app_menu": None,
            "set_as_windows_menu_for_nsapp": None, "set_as_help_menu_for_nsapp": None,
            "bad_kind": Refusal('field "kind" must be one of Menu, Submenu, MenuItem, Check, Icon, Predefined'),
            "bad_missing_text": Refusal('missing field "options.text"'),
            "bad_option": Refusal('unknown field "options.bogus"'),
            "bad_option_for_kind": Refusal('unknown field "options.text"'),
            "bad_predefined": lambda got: got["refusal"].startswith('field "options.item" must be one of Separator,'),
            "bad_accelerator": Refusal('field "options.accelerator": invalid accelerator: "Nope" is not a key'),
            "bad_self": Refusal(f'field "items": submenu {file_rid} cannot go into submenu {file_rid}, which it holds'),
            "bad_menu_as_item": Refusal(f'field "items": menu {ids["new_menu"]} is a menu and cannot be an item'),
            "bad_twice": Refusal(f'field "items": check menu item {ids["new_check"]} is already in submenu {file_rid}'),
            "bad_position": Refusal(f'field "position": 99 is past the end of submenu {file_rid}, which holds 2 items'),
            "bad_append_to_item": Refusal(f'field "rid": menu item {ids["new_item"]} holds no items'),
            "bad_partial": Refusal('field "items": no resource with id 999999'),
            "items_after_refusals": [open_item("Open…", False, None), wrap(False)],
            "bad_not_check": Refusal(f'field "rid": menu item {ids["new_item"]} is not a check menu item'),
            "bad_no_text": Refusal(f'field "rid": menu {ids["new_menu"]} has no text'),
            "bad_set_accelerator": Refusal('field "accelerator": invalid accelerator: it names no key '
                                           '(write "Plus" for the + key)'),
            "bad_set_accelerator_missing": Refusal('field "accelerator" is missing (null removes it)'),
            "bad_remove_at": Refusal(f'field "position": position 7 is out of range: submenu {file_rid} holds 2 items'),
            "bad_remove": Refusal(f'field "item": predefined menu item {ids["new_separator"]} is not in submenu {file_rid}'),
            "bad_image_as_menu": Refusal(f'field "rid": resource {self.calls["image"]["from_bytes_png"]["answer"]} '
                                         'is an image'),
            "bad_window_menu_submenu": Refusal(f'field "rid": submenu {file_rid} is not a menu'),
            "bad_nsapp_menu": Refusal(f'field "rid": menu {ids["new_menu"]} is not a submenu'),
            "bad_popup_window": Refusal("window nope not found"),
            "bad_popup_at": Refusal('field "at.x" must be a number from -1000000 to 1000000'),
            "webview_position_before_bar": {"x": 0, "y": 0},
            "set_as_window_menu": None,
            "set_as_window_menu_again": lambda got: got["answer"] == menu["popup_rid"] - 1,
            "webview_position_with_bar": lambda got: got["answer"]["x"] == 0 and 10 < got["answer"]["y"] < 80,
            "webview_size_with_bar": lambda got: got["answer"] == {
                "width": 1200, "height": 820 - menu["webview_position_with_bar"]["answer"]["y"]},
        })

    def test_the_seventeen_unserved_grants_keep_their_refusals(self):
        unserved = self.calls["unserved"]
        tray = [k for k in unserved if k.startswith("plugin:tray|")]
        self.assertEqual(len(tray), 12)
        for command in tray:
            with self.subTest(command):
                self.assertEqual(unserved[command], {"refusal": "plugin tray not found"})
        for command in ["plugin:app|register_listener", "plugin:app|remove_listener",
                        "plugin:webview|internal_toggle_devtools", "plugin:window|activity_name",
                        "plugin:window|scene_identifier"]:
            with self.subTest(command):
                name = command.split("|")[1]
                self.assertEqual(unserved[command], {"refusal": f"Command {name} not found"})
        self.assertEqual(len(unserved), 17)

    def test_the_window_menu_opens_with_xdotool_and_its_item_reaches_the_page(self):
        menu = self.menu_bar["menu_window"]
        # The "Test" submenu drops down below the bar, at the window's left edge.
        self.assertGreaterEqual(menu.y, self.geometry.y)
        self.assertLess(abs(menu.x - self.geometry.x), 40)
        self.assertEqual(self.menu_bar["activation"], {"id": "hello-item", "rid": self.menu_bar["activation"]["rid"]})

    def test_a_popup_menu_is_shown_and_its_check_item_toggles(self):
        self.assertEqual(self.popup["answer"], {"answer": None})
        self.assertEqual(self.popup["activation"]["id"], "toggle-item")
        self.assertIs(self.popup["activation"]["checked"], True)

    def test_a_resize_arrives_as_an_event(self):
        self.assertEqual(self.resize, {"event": "window:resized", "payload": {"width": 1000, "height": 700}})

    def test_a_move_and_the_focus_arrive_as_events(self):
        self.assertEqual(self.move, {"event": "window:moved", "payload": {"x": 100, "y": 50}})
        self.assertEqual(self.focus_event, {"event": "window:focus", "payload": None})

    def test_close_ends_the_process_with_zero(self):
        self.assertEqual(self.exit_status, 0, self.stderr)


class Refusal:
    def __init__(self, text):
        self.text = text


if __name__ == "__main__":
    unittest.main()
