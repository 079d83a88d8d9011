"""The Debian package as scripts/package makes it (configure preset "package": Release, no
tests), built in a tree of its own: exactly the files `cmake --install` puts under /usr, the
control fields a Debian system needs, and nothing lintian calls an error or a warning."""

import io
import os
import re
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

from test_install import env, paragraphs

# The folders of the install, and the Debian modes of what they hold.
FOLDER_MODE, PROGRAM_MODE, DATA_MODE = 0o755, 0o755, 0o644


def run(args, text=True, **kwargs):
    result = subprocess.run(args, capture_output=True, text=text, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{args} failed with {result.returncode}:\n{result.stdout}{result.stderr}"
                             if text else f"{args} failed with {result.returncode}:\n{result.stderr!r}")
    return result.stdout


def depends_names(value):
    """The package names of a Depends field, alternatives included."""
    return {re.match(r"[a-z0-9][a-z0-9+.-]*", alternative.strip()).group(0)
            for item in value.split(",") for alternative in item.split("|")}


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        tmp_dir = tempfile.TemporaryDirectory()
        cls.addClassCleanup(tmp_dir.cleanup)
        tmp = Path(tmp_dir.name)
        # A fresh tree outside the test build's, whose generated sources are that build's alone.
        build = tmp / "build"
        cmake = env("NURT_CMAKE")
        run([cmake, "--preset", "package", "-B", str(build),
             f"-DNURT_SERVICE_HOST={env('NURT_SERVICE_HOST')}"], cwd=env("NURT_SOURCE_DIR"))
        run([cmake, "--build", str(build), "--parallel", env("NURT_PACKAGE_JOBS")])
        # Packed under the private umask some builders keep, which must not reach the package.
        run([env("NURT_CPACK"), "--config", str(build / "CPackConfig.cmake"), "-B", str(tmp / "out")],
            preexec_fn=lambda: os.umask(0o077))
        cls.packages = sorted((tmp / "out").glob("*.deb"))
        # What the install puts under /usr, stripped as the package's files are.
        cls.root = tmp / "root"
        run([cmake, "--install", str(build), "--prefix", "/usr", "--strip"],
            env=dict(os.environ, DESTDIR=str(cls.root)))

    def setUp(self):
        self.assertEqual(len(self.packages), 1, self.packages)
        self.package = self.packages[0]

    def members(self):
        tar = run([env("NURT_DPKG_DEB"), "--fsys-tarfile", str(self.package)], text=False)
        with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
            for member in archive.getmembers():
                data = archive.extractfile(member).read() if member.isfile() else None
                yield os.path.normpath(member.name), member, data

    def test_holds_exactly_what_the_install_installs(self):
        print(run([env("NURT_DPKG_DEB"), "-c", str(self.package)]))
        packed = {name: (member, data) for name, member, data in self.members() if not member.isdir()}
        installed = sorted(str(p.relative_to(self.root)) for p in self.root.rglob("*") if not p.is_dir())
        self.assertEqual(sorted(packed), installed)
        for name in installed:
            with self.subTest(file=name):
                member, data = packed[name]
                self.assertTrue(member.isfile())
                self.assertEqual((member.uname, member.gname), ("root", "root"))
                expected_mode = PROGRAM_MODE if name.startswith("usr/bin/") else DATA_MODE
                self.assertEqual(oct(member.mode), oct(expected_mode))
                self.assertEqual(data, (self.root / name).read_bytes())

    def test_folders_are_open_to_all_whatever_the_umask(self):
        folders = [(name, member) for name, member, _ in self.members() if member.isdir()]
        self.assertIn("usr/share/doc/nurt", [name for name, _ in folders])
        for name, member in folders:
            with self.subTest(folder=name):
                self.assertEqual((oct(member.mode), member.uname, member.gname),
                                 (oct(FOLDER_MODE), "root", "root"))

    def test_control_names_the_package_its_maker_and_its_dependencies(self):
        fields = paragraphs(run([env("NURT_DPKG_DEB"), "--field", str(self.package)]))[0]
        print("\n".join(f"{k}: {v}" for k, v in fields.items()))
        architecture = run(["dpkg", "--print-architecture"]).strip()
        version, host = env("NURT_VERSION"), re.escape(env("NURT_SERVICE_HOST"))
        self.assertEqual(self.package.name, f"nurt_{version}_{architecture}.deb")
        self.assertEqual((fields["Package"], fields["Version"], fields["Architecture"]),
                         ("nurt", version, architecture))
        self.assertRegex(fields["Maintainer"], rf"^NURT <[^@<>\s]+@{host}>$")
        self.assertEqual(fields["Homepage"], f"https://{env('NURT_SERVICE_HOST')}/")
        self.assertEqual(fields["Section"], "web")
        synopsis, *extended = fields["Description"].splitlines()
        self.assertFalse(synopsis.lower().startswith("nurt"), synopsis)
        self.assertGreaterEqual(len(extended), 2, fields["Description"])
        # dpkg-shlibdeps' libraries, the web engine and the toolkit among them, and the CA bundle
        # that no library names.
        names = depends_names(fields["Depends"])
        # The web process's sandbox, which the package keeps whatever the engine's depends on.
        for needed in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6", "ca-certificates", "bubblewrap",
                       "xdg-dbus-proxy"):
            self.assertIn(needed, names)

    def test_the_packaged_program_is_hardened(self):
        program = next(data for name, _, data in self.members() if name == "usr/bin/nurt")
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "nurt"
            path.write_bytes(program)
            # Control-flow protection is compiled in, but hardening-check on this release reads
            # it from a property note that the linker keeps only when every object has it, the C
            # library's start files included: not a property of the program's own code.
            check = subprocess.run([env("NURT_HARDENING_CHECK"), "--nocfprotection", str(path)],
                                   capture_output=True, text=True)
        print(f"hardening-check: exit {check.returncode}\n{check.stdout}{check.stderr}")
        lines = dict(line.strip().split(": ", 1) for line in check.stdout.splitlines()[1:] if ": " in line)
        for feature in ("Position Independent Executable", "Stack protected", "Fortify Source functions",
                        "Read-only relocations", "Immediate binding"):
            with self.subTest(feature=feature):
                self.assertRegex(lines.get(feature, "missing"), r"^yes", check.stdout)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_lintian_finds_no_error_or_warning(self):
        # --fail-on makes warnings fail as errors do; -I shows the informational tags as well.
        check = subprocess.run([env("NURT_LINTIAN"), "--fail-on", "error,warning", "-I",
                                "--show-overrides", str(self.package)], capture_output=True, text=True)
        print(f"lintian: exit {check.returncode}\n{check.stdout}{check.stderr}")
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        tags = [line for line in check.stdout.splitlines() if re.match(r"^[EWO]: ", line)]
        self.assertEqual(tags, [])
        # Nor, among the informational tags, one about the program's hardening or the desktop
        # entry's search keywords.
        shown = [line for line in check.stdout.splitlines()
                 if re.search(r": (hardening-\S+|desktop-entry-lacks-keywords-entry)\b", line)]
        self.assertEqual(shown, [])


if __name__ == "__main__":
    unittest.main()
