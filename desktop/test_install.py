"""`cmake --install` of the build into a fresh prefix: exactly the program, its desktop entry,
its icons and its AppStream metadata, each as the desktop's own validator accepts it."""

import os
import re
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ID = "app.nurt"
SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED = sorted(
    ["bin/nurt", f"share/applications/{ID}.desktop", f"share/metainfo/{ID}.metainfo.xml"]
    + [f"share/icons/hicolor/{n}x{n}/apps/{ID}.png" for n in SIZES])

# The product's identifier has two parts, and AppStream warns about a desktop application's
# identifier that is not a reverse domain name of at least three. The identifier also names
# the web engine's profile folder in every user's home, so it stays as it is.
APPSTREAM_OVERRIDE = "--override=cid-desktopapp-is-not-rdns=info"


def env(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} must be set (ctest sets it)")
    return value


def entry_values(text):
    """The [Desktop Entry] group's keys and raw values."""
    values, group = {}, None
    for line in text.splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            values[key] = value
    return values


def exec_argv(value):
    """An Exec value as the program's arguments: the string escapes first, then the command
    line's quoting, then the field codes' %%."""
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    value = re.sub(r"\\(.)", lambda m: escapes[m.group(1)], value)
    argv, current, quoted, i, started = [], "", False, 0, False
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
            current += value[i + 1]
            i += 1
        elif c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if started:
                argv.append(current)
            current, started = "", False
        else:
            current += c
            started = True
        i += 1
    if quoted:
        raise ValueError(f"unclosed quote in {value!r}")
    if started:
        argv.append(current)
    return [a.replace("%%", "%") for a in argv]


def png_size(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(f"{path} is not a PNG file")
    return struct.unpack(">II", data[16:24])


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        # Characters that the entry's Exec must quote and escape, so its writing is tried too.
        cls.prefix = Path(cls.tmp.name) / 'install root "$HOME" 100%'
        cls.install = subprocess.run([env("NURT_CMAKE"), "--install", env("NURT_BUILD_DIR"),
                                      "--prefix", str(cls.prefix)], capture_output=True, text=True)
        print(cls.install.stdout, cls.install.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def setUp(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)

    def test_installs_exactly_the_expected_files(self):
        found = sorted(str(p.relative_to(self.prefix)) for p in self.prefix.rglob("*")
                       if not p.is_dir())
        self.assertEqual(found, EXPECTED)
        program = self.prefix / "bin/nurt"
        self.assertTrue(os.access(program, os.X_OK))
        self.assertEqual(program.read_bytes(), Path(env("NURT_EXECUTABLE")).read_bytes())

    def test_each_icon_is_the_artwork_of_its_size(self):
        icons = Path(env("NURT_ICONS_DIR"))
        for n in SIZES:
            with self.subTest(size=n):
                icon = self.prefix / f"share/icons/hicolor/{n}x{n}/apps/{ID}.png"
                self.assertEqual(png_size(icon), (n, n))
                self.assertEqual(icon.read_bytes(), (icons / f"{n}x{n}.png").read_bytes())

    def test_desktop_entry_is_valid_and_starts_the_installed_program(self):
        entry = self.prefix / f"share/applications/{ID}.desktop"
        check = subprocess.run([env("NURT_DESKTOP_FILE_VALIDATE"), str(entry)],
                               capture_output=True, text=True)
        print(f"desktop-file-validate: exit {check.returncode}\n{check.stdout}{check.stderr}")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout + check.stderr, "")
        values = entry_values(entry.read_text())
        self.assertEqual(values["Type"], "Application")
        self.assertEqual(values["Name"], "NURT")
        self.assertEqual(values["Icon"], ID)
        self.assertEqual(values["StartupWMClass"], ID)
        self.assertEqual(exec_argv(values["Exec"]), [str(self.prefix / "bin/nurt")])

    def test_metainfo_is_valid_and_carries_the_project_release(self):
        metainfo = self.prefix / f"share/metainfo/{ID}.metainfo.xml"
        # The file alone, then the whole tree, where the launchable must name an installed entry.
        for command, target in (("validate", metainfo), ("validate-tree", self.prefix)):
            check = subprocess.run([env("NURT_APPSTREAMCLI"), command, "--no-net", APPSTREAM_OVERRIDE,
                                    str(target)], capture_output=True, text=True)
            print(f"appstreamcli {command}: exit {check.returncode}\n{check.stdout}{check.stderr}")
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), ID)
        self.assertEqual(component.findtext("name"), "NURT")
        launchable = component.find("launchable")
        self.assertEqual((launchable.get("type"), launchable.text), ("desktop-id", f"{ID}.desktop"))
        releases = [(r.get("version"), r.get("date")) for r in component.iter("release")]
        self.assertEqual(releases, [(env("NURT_VERSION"), env("NURT_RELEASE_DATE"))])


if __name__ == "__main__":
    unittest.main()
