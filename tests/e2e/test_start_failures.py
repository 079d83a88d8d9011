"""How the real NURT ends when it cannot start or cannot go on: no display, a display that goes
away, standard error closed or failing, a profile folder it cannot use, and an address space
too small for the context thread or for an allocation."""

import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from nurt_harness import Session, program, service_host

from e2e_support import acl, page, script_page

NO_DISPLAY = ('running the application failed: EventLoopCreation { "failed to initialise GTK: '
              'no display could be opened" }')


def free_display_name():
    """A display name that no X server serves."""
    for number in range(90, 200):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
            return f":{number}"
    raise RuntimeError("no free display number")


class NoDisplayTest(unittest.TestCase):
    def test_the_run_operation_error_ends_the_process_with_101(self):
        for name, extra in (("no DISPLAY", None), ("a display nobody serves", {"DISPLAY": free_display_name()})):
            with self.subTest(name), Session(display=False, network=False) as session:
                app = session.launch([program("NURT_EXECUTABLE")], env=extra)
                status = app.wait(timeout=60)
                stderr = app.stderr()
                print(f"\n{name}: exit {status}, stderr:\n{stderr}", file=sys.stderr)
                self.assertEqual(status, 101, stderr)
                self.assertIn(NO_DISPLAY, stderr)


def wrong_key_pages():
    return {"/account": page("wrong_key.html"), "/hostile_common.js": script_page("hostile_common.js")}


def start_with_standard_error(session, home, kind):
    """Starts NURT in the session, with standard error "closed", "broken pipe" (a pipe nobody
    reads) or on a "full device"; returns the Popen."""
    argv = session.namespace.command([program("NURT_EXECUTABLE")])
    env = session.environment(Path(home))
    options = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "start_new_session": True}
    if kind == "closed":
        options["preexec_fn"] = lambda: os.close(2)
        return subprocess.Popen(argv, env=env, **options)
    if kind == "broken pipe":
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            return subprocess.Popen(argv, env=env, stderr=write_end, **options)
        finally:
            os.close(write_end)
    with open("/dev/full", "wb") as full:
        return subprocess.Popen(argv, env=env, stderr=full, **options)


def stop_group(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


class DisplayLostTest(unittest.TestCase):
    def test_a_lost_display_is_reported_as_a_failure_and_ends_with_101(self):
        with Session(host=service_host(), pages=wrong_key_pages()) as session:
            app, _ = session.launch_window([program("NURT_EXECUTABLE")], "NURT")
            session.server.wait_report(timeout=60)
            display = session.display.name
            session.display.stop()
            status = app.wait(timeout=30)
            stderr = app.stderr()
        print(f"\ndisplay lost: exit {status}, stderr: {stderr!r}", file=sys.stderr)
        self.assertEqual(status, 101, stderr)
        self.assertRegex(stderr, r"\nthread 'main' \(\d+\) failed at shell/gtk/gtk_x11\.cc:\d+:\d+:\n"
                                 rf"lost the connection to the display {re.escape(display)}\n")

    def test_without_standard_error_it_ends_with_101_all_the_same(self):
        with Session(host=service_host(), pages=wrong_key_pages()) as session, \
                tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            proc = start_with_standard_error(session, home, "closed")
            try:
                session.display.wait_for_window("NURT", timeout=60)
                session.server.wait_report(timeout=60)
                session.display.stop()
                self.assertEqual(proc.wait(timeout=30), 101)
            finally:
                stop_group(proc)


class StandardErrorTest(unittest.TestCase):
    """Standard error closed, a pipe nobody reads, or a full device, while the program runs and
    writes its line for a wrong key: nothing else changes."""

    def run_with_standard_error(self, session, kind):
        # The engine's processes may still write in the home folder for a moment after the
        # program ends, so it is removed only when they are gone.
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as home:
            proc = start_with_standard_error(session, home, kind)
            try:
                window = session.display.wait_for_window("NURT", timeout=60)
                report = session.server.wait_report(timeout=60).data
                window.close()
                window.wait_gone(timeout=30)
                return proc.wait(timeout=30), report
            finally:
                stop_group(proc)

    def test_the_program_runs_and_ends_as_ever(self):
        for kind in ("closed", "broken pipe", "full device"):
            with self.subTest(kind), Session(host=service_host(), pages=wrong_key_pages()) as session:
                status, report = self.run_with_standard_error(session, kind)
                self.assertEqual(report, {"version": {"refusal": acl("plugin:app|version"), "type": "string"},
                                          "wrong_key": {"rejected": "TypeError"}})
                self.assertEqual(status, 0)


def file_as_data_home(session, data):
    blocker = data / "not-a-folder"
    blocker.write_text("a file where the profile's parent folder should be")
    return {"XDG_DATA_HOME": str(blocker)}, f"cannot create the folder {blocker}/app.nurt: Not a directory"


def file_as_profile(session, data):
    (data / "app.nurt").write_text("a file where the profile folder should be")
    return {"XDG_DATA_HOME": str(data)}, f"cannot create the folder {data}/app.nurt: Not a directory"


def file_as_cache(session, data):
    cache = data / "cache"
    cache.mkdir()
    (cache / "app.nurt").write_text("a file where the cache folder should be")
    return {"XDG_DATA_HOME": str(data), "XDG_CACHE_HOME": str(cache)}, f"cannot create the folder {cache}/app.nurt: Not a directory"


def read_only_mount(existing):
    # A bind mount made read-only inside the test's private mount namespace, which the program
    # runs in; nothing outside sees it.
    def prepare(session, data):
        if existing:
            (data / "app.nurt").mkdir()
        session.namespace.run(["sh", "-ec", f'mount --bind "{data}" "{data}" && mount -o remount,bind,ro "{data}"'])
        verb = "write in" if existing else "create"
        return {"XDG_DATA_HOME": str(data)}, f"cannot {verb} the folder {data}/app.nurt: Read-only file system"
    return prepare


class ProfileFolderTest(unittest.TestCase):
    """Where the engine's profile cannot be kept, the web view is not made and setup fails with
    101. Root ignores permission bits, so a read-only mount or a file in the way stands for a
    folder that the user cannot write."""

    def test_a_profile_that_cannot_be_kept_stops_the_setup_with_101(self):
        cases = {"a file as the data folder": file_as_data_home, "a file as the profile folder": file_as_profile,
                 "a file as the cache folder": file_as_cache, "a read-only data folder": read_only_mount(False),
                 "a read-only profile folder that exists": read_only_mount(True)}
        with Session(host=service_host(), pages={"/account": "unused"}) as session:
            for name, prepare in cases.items():
                with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                    data = Path(scratch) / "data"
                    data.mkdir()
                    env, message = prepare(session, data)
                    app = session.launch([program("NURT_EXECUTABLE")], env=env)
                    status = app.wait(timeout=60)
                    stderr = app.stderr()
                    print(f"\n{name}: exit {status}, stderr:\n{stderr}", file=sys.stderr)
                    self.assertEqual(status, 101, stderr)
                    self.assertIn(f"Failed to setup app: {message}\n", stderr)
                    self.assertNotIn("running the application failed", stderr)

    def test_permission_bits_alone_do_not_stop_root(self):
        with Session(host=service_host(), pages=wrong_key_pages()) as session, \
                tempfile.TemporaryDirectory() as scratch:
            profile = Path(scratch) / "data" / "app.nurt"
            profile.mkdir(parents=True)
            profile.chmod(0o500)
            app, window = session.launch_window([program("NURT_EXECUTABLE")], "NURT",
                                                env={"XDG_DATA_HOME": str(profile.parent)})
            session.server.wait_report(timeout=60)
            self.assertEqual(app.close_and_wait(window), 0, app.stderr())
            self.assertTrue(any(profile.iterdir()), "the engine keeps its profile there")


MIB = 1 << 20


def run_with_address_space(limit):
    """Runs NURT without a display under RLIMIT_AS = `limit`; returns (status, stderr)."""
    def limit_child():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "NURT_BACKTRACE")}
    done = subprocess.run([program("NURT_EXECUTABLE")], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          preexec_fn=limit_child, timeout=60)
    return done.returncode, done.stderr.decode(errors="replace")


def stage(stderr):
    """How far start-up got: 0 before the program's own code reported anything, 1 the context
    thread refused, 2 an allocation refused after it started, 3 as far as the missing display."""
    if "unable to create thread with 8MiB stack" in stderr:
        return 1
    if "memory allocation of" in stderr:
        return 2
    if NO_DISPLAY in stderr:
        return 3
    return 0


def lowest_limit_reaching(wanted, low, high):
    """The lowest address-space limit, to 64 KiB, at which start-up gets at least to `wanted`."""
    step = 64 * 1024
    while high - low > step:
        middle = (low + high) // 2 // step * step
        if stage(run_with_address_space(middle)[1]) >= wanted:
            high = middle
        else:
            low = middle
    return high


class AddressSpaceTest(unittest.TestCase):
    """NURT under an address-space limit (RLIMIT_AS; RLIMIT_NPROC does not bind root), found by
    search because it depends on the libraries' sizes: just enough to load and initialise the
    libraries, then just enough for the context thread's 8 MiB stack too."""

    @classmethod
    def setUpClass(cls):
        cls.thread_limit = lowest_limit_reaching(1, 64 * MIB, 16 << 30)
        cls.allocation_limit = lowest_limit_reaching(2, cls.thread_limit, 16 << 30)
        # A little inside each window, so that a page more or less at load time does not matter.
        cls.thread_refused = run_with_address_space(cls.thread_limit + MIB)
        cls.allocation_refused = run_with_address_space(cls.allocation_limit + 256 * 1024)
        cls.before_main = run_with_address_space(cls.thread_limit - 16 * MIB)
        for name, limit, (status, stderr) in (
                ("before main", cls.thread_limit - 16 * MIB, cls.before_main),
                ("thread refused", cls.thread_limit + MIB, cls.thread_refused),
                ("allocation refused", cls.allocation_limit + 256 * 1024, cls.allocation_refused)):
            print(f"\nRLIMIT_AS {limit / MIB:.2f} MiB ({name}): status {status}, stderr:\n{stderr}", file=sys.stderr)

    def test_a_refused_context_thread_ends_with_its_report_and_101(self):
        status, stderr = self.thread_refused
        self.assertEqual(status, 101, stderr)
        self.assertRegex(stderr, r"^\nthread 'main' \(\d+\) failed at src/lib/context_creation_thread\.h:\d+:\d+:\n"
                                 r"unable to create thread with 8MiB stack: ResourceUnavailable \{ errno: 11, "
                                 r'"Resource temporarily unavailable" \}\nnote: ')

    def test_a_refused_allocation_aborts_with_the_size_asked_for(self):
        status, stderr = self.allocation_refused
        self.assertEqual(status, -signal.SIGABRT, stderr)
        self.assertRegex(stderr, r"^memory allocation of \d+ bytes failed\nnote: run with `NURT_BACKTRACE=1` to display a backtrace\n$")

    def test_below_both_the_program_never_claims_a_normal_end_or_its_own_failure(self):
        # The engine's library initialisers run before main and stop the process themselves.
        status, stderr = self.before_main
        self.assertNotIn(status, (0, 101), stderr)
        self.assertEqual(stage(stderr), 0, stderr)


if __name__ == "__main__":
    unittest.main()
