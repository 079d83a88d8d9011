"""What the persistent profile keeps across runs: a lasting cookie comes back on the next start;
a session cookie and a cookie the server deleted do not. The profile folder is the owner's
alone, and so is the cookie file, from its creation."""

import stat
import unittest

from nurt_harness import Page, Session, program, service_host

# The account page of the first run: the server sets three cookies with it, deletes one with
# the page's next request, and the page then reports what it can see.
FIRST_ACCOUNT = Page(b"""<!doctype html><title>Account</title><h1>Account</h1>
<script>
fetch("/forget").then(() => fetch("/report", {method: "POST", body: JSON.stringify({cookie: document.cookie})}));
</script>""", headers={"Set-Cookie": ["lasting=kept; Max-Age=864000; Path=/; Secure; SameSite=Lax",
                                     "session=gone; Path=/; Secure; SameSite=Lax",
                                     "deleted=soon; Max-Age=864000; Path=/; Secure; SameSite=Lax"]})
FORGET = Page(b"", "text/plain", headers={"Set-Cookie": "deleted=; Max-Age=0; Path=/; Secure; SameSite=Lax"})
SECOND_ACCOUNT = """<!doctype html><title>Account</title><h1>Account again</h1>
<script>fetch("/report", {method: "POST", body: JSON.stringify({cookie: document.cookie})});</script>"""


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


class CookiesTest(unittest.TestCase):
    def test_a_lasting_cookie_outlives_the_run_and_nothing_else_does(self):
        with Session(host=service_host(), pages={"/account": FIRST_ACCOUNT, "/forget": FORGET}) as session:
            first, window = session.launch_window([program("NURT_EXECUTABLE")], "NURT")
            seen = session.server.wait_report(timeout=60).data
            self.assertEqual(sorted(seen["cookie"].split("; ")), ["lasting=kept", "session=gone"])
            forget = session.server.wait_request("/forget")
            self.assertEqual(sorted(forget.cookie.split("; ")), ["deleted=soon", "lasting=kept", "session=gone"])
            self.assertEqual(first.close_and_wait(window), 0, first.stderr())

            profile = first.data_home / "app.nurt"
            cookies = profile / "cookies.sqlite"
            self.assertEqual(mode(profile), 0o700)
            self.assertEqual(mode(cookies), 0o600)
            # SQLite's journal, where one is left, is the owner's alone as well.
            for file in profile.glob("cookies.sqlite*"):
                self.assertEqual(mode(file), 0o600, file.name)

            session.server.set_page("/account", SECOND_ACCOUNT)
            second = session.launch([program("NURT_EXECUTABLE")], home=first.home)
            window = session.display.wait_for_window("NURT", timeout=60)
            seen = session.server.wait_report(timeout=60).data
            accounts = [r for r in session.server.requests() if r.path == "/account"]
            self.assertEqual(len(accounts), 2)
            # The first request of the second run already carries the sign-in.
            self.assertIsNone(accounts[0].cookie)
            self.assertEqual(accounts[1].cookie, "lasting=kept")
            self.assertEqual(seen["cookie"], "lasting=kept")
            self.assertEqual(second.close_and_wait(window), 0, second.stderr())
            self.assertEqual(mode(cookies), 0o600)
