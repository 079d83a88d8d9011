"""`cmake --install` of the build into a fresh prefix: exactly the program, its desktop entry,
its icons, its AppStream metadata, its manual page, copyright file and changelog, each as the
desktop's or Debian's own tools accept it."""

import datetime
import gzip
import os
import re
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

ID = "app.nurt"
SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED = sorted(
    ["bin/nurt", f"share/applications/{ID}.desktop", f"share/metainfo/{ID}.metainfo.xml",
     "share/doc/nurt/copyright", "share/doc/nurt/changelog.gz", "share/man/man1/nurt.1.gz"]
    + [f"share/icons/hicolor/{n}x{n}/apps/{ID}.png" for n in SIZES])
DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"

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
    line's quoting, then the field codes' %%. A string value holds no control character; outside
    quotes a space, tab or newline ends an argument, as in the desktop's own launcher."""
    if re.search(r"[\x00-\x1f\x7f]", value):
        raise ValueError(f"control character in the value {value!r}")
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
        elif c in " \t\n" and not quoted:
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


def gunzip_made_by_gzip_9n(path):
    """The contents of a file that `gzip -9n` wrote: best compression, and neither a file name
    nor a time in the header, so that the same sources give the same bytes."""
    data = path.read_bytes()
    flags, mtime, extra_flags = data[3], struct.unpack("<I", data[4:8])[0], data[8]
    if data[:3] != b"\x1f\x8b\x08" or flags != 0 or mtime != 0 or extra_flags != 2:
        raise ValueError(f"{path}: not gzip -9n (flags {flags}, time {mtime}, extra flags {extra_flags})")
    return gzip.decompress(data)


def paragraphs(text):
    """The paragraphs of a Debian control-style file, each as field names and values."""
    result = []
    for block in text.strip("\n").split("\n\n"):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t"):
                fields[name] += "\n" + line.strip()
            else:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        result.append(fields)
    return result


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
        self.assertEqual(values["StartupNotify"], "true")
        # What a launcher's search finds it by, beside its name.
        self.assertEqual(values["Keywords"], "NURT;account;web app;")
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

    def test_changelog_is_debian_changelog_whose_top_entry_is_this_release(self):
        changelog = Path(self.tmp.name) / "changelog"
        changelog.write_bytes(gunzip_made_by_gzip_9n(self.prefix / "share/doc/nurt/changelog.gz"))
        parsed = paragraphs(subprocess.run([env("NURT_DPKG_PARSECHANGELOG"), "-l", str(changelog)],
                                           capture_output=True, text=True, check=True).stdout)[0]
        self.assertEqual((parsed["Source"], parsed["Version"]), ("nurt", env("NURT_VERSION")))
        released = datetime.datetime.fromtimestamp(int(parsed["Timestamp"]), datetime.timezone.utc)
        self.assertEqual(released.date().isoformat(), env("NURT_RELEASE_DATE"))
        self.assertRegex(parsed["Maintainer"], rf"^NURT <[^@<>\s]+@{re.escape(env('NURT_SERVICE_HOST'))}>$")

    def test_copyright_is_machine_readable_with_the_makers_line_and_no_licence(self):
        header, files = paragraphs((self.prefix / "share/doc/nurt/copyright").read_text())
        self.assertEqual(header["Format"], DEP5_FORMAT)
        rc = Path(env("NURT_RC")).read_text()
        maker = re.search(r'VALUE "LegalCopyright", "([^"]+)"', rc).group(1)
        self.assertEqual((files["Files"], files["Copyright"]), ("*", maker))
        name, *text = files["License"].splitlines()
        self.assertEqual(name, "all-rights-reserved")
        self.assertIn("all rights are reserved", " ".join(text))

    def test_manual_page_renders_without_warnings_and_says_what_the_program_reads(self):
        page = Path(self.tmp.name) / "nurt.1"
        page.write_bytes(gunzip_made_by_gzip_9n(self.prefix / "share/man/man1/nurt.1.gz"))
        # As lintian renders a manual page: every warning of the formatter is a fault.
        check = subprocess.run([env("NURT_MAN"), "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", str(page)],
                               capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        self.assertEqual((check.returncode, check.stderr), (0, ""))
        text = subprocess.run([env("NURT_MAN"), "-l", str(page)], capture_output=True, text=True,
                              env=dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")).stdout
        sections = re.findall(r"^([A-Z][A-Z ]+)$", text, re.MULTILINE)
        self.assertEqual(sections, ["NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS"])
        self.assertIn("nurt - ", text)
        self.assertIn(f"https://{env('NURT_SERVICE_HOST')}/account", text)
        for name in ("NURT_BACKTRACE", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            self.assertIn(name, text)


class EntryExecTest(unittest.TestCase):
    """The entry's Exec for prefixes holding characters that the value must escape and the
    command line must quote: the validator accepts it and the desktop's own launcher starts
    exactly the program, here a stand-in that records the path it was started by."""

    # No "%" here: GLib looks for the program before it turns the entry's "%%" back into "%",
    # so it finds none at such a path (the install test above has one).
    PREFIXES = ("tab\there", "new\nline", "carriage\rreturn", 'tab\tand "$HOME" `x` back\\slash')

    def test_exec_names_the_program_for_each_prefix(self):
        here = Path(__file__).resolve().parent
        for name in self.PREFIXES:
            with self.subTest(prefix=name), tempfile.TemporaryDirectory() as tmp:
                prefix = Path(tmp) / name
                program = prefix / "bin/nurt"
                program.parent.mkdir(parents=True)
                record = Path(tmp) / "started-as"
                program.write_text('#!/bin/sh\nprintf %s "$0" > "$NURT_LAUNCH_RECORD.part"\n'
                                   'mv "$NURT_LAUNCH_RECORD.part" "$NURT_LAUNCH_RECORD"\n')
                program.chmod(0o755)
                entry = Path(tmp) / f"{ID}.desktop"
                write = subprocess.run(
                    [env("NURT_CMAKE"), f"-DNURT_ENTRY_TEMPLATE={here / (ID + '.desktop.in')}",
                     f"-DNURT_ENTRY_OUTPUT={entry}", "-DNURT_PROGRAM_DIR=bin",
                     f"-DCMAKE_INSTALL_PREFIX={prefix}", "-P", str(here / "desktop_entry.cmake")],
                    capture_output=True, text=True)
                self.assertEqual(write.returncode, 0, write.stderr)
                text = entry.read_text()
                print(f"{name!r}: {[line for line in text.splitlines() if line.startswith('Exec=')]}")

                check = subprocess.run([env("NURT_DESKTOP_FILE_VALIDATE"), str(entry)],
                                       capture_output=True, text=True)
                self.assertEqual((check.returncode, check.stdout + check.stderr), (0, ""))
                self.assertEqual(exec_argv(entry_values(text)["Exec"]), [str(program)])

                # No display and no session bus: the launcher neither opens one nor starts one.
                launch_env = {k: v for k, v in os.environ.items()
                              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
                launch_env["NURT_LAUNCH_RECORD"] = str(record)
                launch = subprocess.run([env("NURT_GIO"), "launch", str(entry)], env=launch_env,
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(launch.returncode, 0, launch.stderr)
                deadline = time.monotonic() + 10
                while not record.exists() and time.monotonic() < deadline:
                    time.sleep(0.05)
                started_as = record.read_bytes().decode() if record.exists() else None
                self.assertEqual(started_as, str(program))


if __name__ == "__main__":
    unittest.main()
