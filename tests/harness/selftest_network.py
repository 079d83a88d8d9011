"""The namespace, the test CA and the HTTPS test server, proved without NURT."""

import json
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import uuid
from pathlib import Path

from nurt_harness import HarnessError, Page, Session, TestServer, make_test_pki

HOST = "nurt.app"
CLIENT = Path(__file__).with_name("selftest_client.py")


class NamespaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.outside_hosts = Path("/etc/hosts").read_bytes()
        cls.pages_dir = tempfile.TemporaryDirectory()
        root = Path(cls.pages_dir.name) / "site"
        (root / "sub").mkdir(parents=True)
        (root / "sub" / "page.html").write_text("<p>from a file</p>")
        (Path(cls.pages_dir.name) / "secret").write_text("outside the site")
        cls.session = Session(HOST, display=False, pages_dir=root, pages={
            "/account": "<!doctype html><title>Account</title>",
            "/teapot": Page(b"short and stout", "text/plain", 418, {"X-Kind": "pot"}),
            "/cut": Page(b"0123456789", "text/plain", cut_after=4),
            "/cookies": Page(b"", "text/plain", headers={"Set-Cookie": ["a=1; Max-Age=60", "b=2"]}),
        }).start()
        print(f"\nharness start without display: {cls.session.start_seconds:.3f} s", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.pages_dir.cleanup()

    def setUp(self):
        self.session.server.take_reports()  # none left over from another test

    def client(self, *requests):
        out = self.session.namespace.run([sys.executable, str(CLIENT), HOST],
                                         input_bytes=json.dumps(requests).encode())
        return json.loads(out)

    def test_account_page_and_report_round_trip(self):
        nonce = uuid.uuid4().hex
        result = self.client(
            {"method": "GET", "path": "/account"},
            {"method": "POST", "path": "/report", "body": json.dumps({"nonce": nonce}),
             "headers": {"Content-Type": "application/json", "Origin": f"https://{HOST}"}})
        # The engine's resolver asks with AI_ADDRCONFIG; the host must come back as loopback.
        self.assertEqual(result["resolved"], ["127.0.0.1"])
        page, report = result["responses"]
        self.assertEqual((page["status"], page["body"]), (200, "<!doctype html><title>Account</title>"))
        self.assertEqual(page["content_type"], "text/html; charset=utf-8")
        self.assertEqual(report["status"], 204)
        delivered = self.session.server.wait_report(timeout=5)
        self.assertEqual(delivered.data, {"nonce": nonce})
        self.assertEqual(delivered.origin, f"https://{HOST}")
        self.assertEqual(self.session.server.wait_request("/account", timeout=1).status, 200)

    def test_a_header_of_many_values_and_the_cookies_a_client_sends(self):
        result = self.client({"method": "GET", "path": "/cookies", "headers": {"Cookie": "a=1; b=2"}},
                             {"method": "GET", "path": "/cookies?plain"})
        self.assertEqual(result["responses"][0]["set_cookie"], ["a=1; Max-Age=60", "b=2"])
        logged = [r for r in self.session.server.requests() if r.path.startswith("/cookies")]
        self.assertEqual([(r.path, r.cookie) for r in logged[-2:]], [("/cookies", "a=1; b=2"), ("/cookies?plain", None)])

    def test_certificate_names_the_host_only(self):
        result = self.client({"method": "GET", "path": "/account", "connect": "127.0.0.1"})
        self.assertEqual(result["responses"][0]["error"], "SSLCertVerificationError")

    def test_pages_and_refusals(self):
        big = "x" * ((1 << 20) + 1)
        cases = [
            ({"method": "GET", "path": "/teapot"}, 418, "short and stout"),
            ({"method": "GET", "path": "/account?x=1"}, 200, None),
            ({"method": "HEAD", "path": "/account"}, 200, ""),
            ({"method": "GET", "path": "/sub/page"}, 200, "<p>from a file</p>"),
            ({"method": "GET", "path": "/sub/page.html"}, 200, "<p>from a file</p>"),
            ({"method": "GET", "path": "/../secret"}, 404, None),
            ({"method": "GET", "path": "/%2e%2e/secret"}, 404, None),
            ({"method": "GET", "path": "/sub/%2e%2e/%2e%2e/secret"}, 404, None),
            ({"method": "GET", "path": "/missing"}, 404, None),
            ({"method": "POST", "path": "/report", "body": "not json"}, 400, None),
            ({"method": "POST", "path": "/report", "body": big}, 413, None),
            ({"method": "POST", "path": "/account", "body": "{}"}, 405, None),
        ]
        result = self.client(*[request for request, _, _ in cases])
        for (request, status, body), response in zip(cases, result["responses"]):
            with self.subTest(request=request["method"] + " " + request["path"]):
                self.assertEqual(response.get("status"), status, response)
                if body is not None:
                    self.assertEqual(response["body"], body)
        self.assertEqual(self.session.server.take_reports(), [])  # no refused report queued

    def test_a_cut_page_announces_its_body_and_sends_only_the_start(self):
        response = self.client({"method": "GET", "path": "/cut"})["responses"][0]
        self.assertEqual(response["error"], "IncompleteRead", response)
        self.assertIn("4 bytes read, 6 more expected", response["detail"])
        self.assertEqual(self.session.server.wait_request("/cut", timeout=1).status, 200)

    def test_cross_origin_reports_are_accepted(self):
        local = "local://localhost"
        preflight, report = self.client(
            {"method": "OPTIONS", "path": "/report",
             "headers": {"Origin": local, "Access-Control-Request-Method": "POST"}},
            {"method": "POST", "path": "/report", "body": "[1, 2]",
             "headers": {"Origin": local, "Content-Type": "application/json"}})["responses"]
        self.assertEqual((preflight["status"], preflight["allow_origin"]), (204, "*"))
        self.assertEqual((report["status"], report["allow_origin"]), (204, "*"))
        delivered = self.session.server.wait_report(timeout=5)
        self.assertEqual((delivered.data, delivered.origin), ([1, 2], local))

    def test_files_are_replaced_inside_only(self):
        inside = self.session.namespace.run(["cat", "/etc/hosts", "/etc/ssl/certs/ca-certificates.crt",
                                             "/etc/nsswitch.conf"]).decode()
        self.assertIn(f"127.0.0.1\t{HOST}", inside)
        self.assertIn("hosts: files\n", inside)
        self.assertEqual(inside.count("BEGIN CERTIFICATE"), 1)  # the test CA alone
        self.assertEqual(Path("/etc/hosts").read_bytes(), self.outside_hosts)
        bundle = Path("/etc/ssl/certs/ca-certificates.crt")
        ca_pem = inside[inside.index("-----BEGIN CERTIFICATE"):inside.index("-----END CERTIFICATE")]
        self.assertNotIn(ca_pem, bundle.read_text() if bundle.exists() else "")

    def test_nothing_routes_out_of_the_namespace(self):
        links = self.session.namespace.run(["ip", "-o", "link"]).decode()
        names = sorted(line.split(":")[1].strip().split("@")[0] for line in links.splitlines())
        self.assertEqual(names, ["lo", "nurt0", "nurt1"])  # the veth's peer stays inside
        for family in ("-4", "-6"):
            with self.subTest(family=family):
                routes = self.session.namespace.run(["ip", family, "route", "show", "table", "main"])
                self.assertNotIn(b"default", routes)
                self.assertNotIn(b" via ", routes)
        # The server is not reachable from the machine's own loopback.
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", 443), timeout=1).close()

    def test_launch_runs_inside_with_a_fresh_home(self):
        app = self.session.launch([sys.executable, "-c",
                                   "import os, socket; print(socket.gethostbyname('nurt.app'), "
                                   "os.environ['HOME'], os.environ['XDG_DATA_HOME'], "
                                   "'DISPLAY' in os.environ, 'https_proxy' in os.environ)"],
                                  env={"https_proxy": "set by the test"})
        self.assertEqual(app.wait(timeout=20), 0, app.stderr())
        resolved, home, data_home, has_display, has_proxy = app.stdout().split()
        self.assertEqual(resolved, "127.0.0.1")
        self.assertEqual((Path(home), Path(data_home)), (app.home, app.data_home))
        self.assertEqual(data_home, f"{home}/.local/share")
        self.assertEqual(has_display, "False")  # this session has no display
        self.assertEqual(has_proxy, "True")  # what the test asks for wins


# Asks the session bus for its id: fails when no bus answers.
BUS_ID = ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetId"]


class SessionBusTest(unittest.TestCase):
    def test_programs_inside_share_the_session_s_bus_and_a_home_when_asked(self):
        with Session(HOST, display=False, bus=True) as session:
            # A socket file, which the namespace reaches (an abstract socket it would not).
            self.assertTrue(session.bus.address.startswith("unix:path="), session.bus.address)
            self.assertTrue(Path(session.bus.address.split(",")[0][len("unix:path="):]).is_socket())
            asks = [session.launch(["sh", "-c", '"$@" && echo "$HOME"', "sh", *BUS_ID])]
            asks.append(session.launch(["sh", "-c", '"$@" && echo "$HOME"', "sh", *BUS_ID], home=asks[0].home))
            for ask in asks:
                self.assertEqual(ask.wait(timeout=20), 0, ask.stderr())
            self.assertEqual(asks[0].stdout(), asks[1].stdout())
            self.assertEqual(asks[0].stdout().split()[-1], str(asks[0].home))

    def test_without_a_bus_none_answers_and_none_is_started(self):
        with Session(HOST, display=False) as session:
            app = session.launch([sys.executable, "-c", "import os; print(os.environ['DBUS_SESSION_BUS_ADDRESS'])"])
            self.assertEqual(app.wait(timeout=20), 0, app.stderr())
            address = app.stdout().strip()
            self.assertTrue(address.startswith("unix:path="), address)
            self.assertFalse(Path(address[len("unix:path="):]).exists())
            ask = session.launch(BUS_ID)
            self.assertNotEqual(ask.wait(timeout=20), 0)
            self.assertIn("No such file or directory", ask.stderr())


class ServerBoundsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.pki = make_test_pki(Path(self.tmp.name), ["localhost"])

    def tearDown(self):
        self.tmp.cleanup()

    def test_refuses_a_non_loopback_address(self):
        sock = socket.socket()
        sock.bind(("0.0.0.0", 0))
        with sock, self.assertRaises(HarnessError):
            TestServer(sock, self.pki.server_certificate, self.pki.server_key)

    def test_stops_by_itself(self):
        sock = socket.socket()
        sock.bind(("127.0.0.1", 0))
        sock.listen()
        port = sock.getsockname()[1]
        server = TestServer(sock, self.pki.server_certificate, self.pki.server_key,
                            pages={"/account": "hi"}, lifetime=1.0).start()
        context = ssl.create_default_context(cafile=str(self.pki.ca_certificate))
        with socket.create_connection(("127.0.0.1", port), timeout=5) as raw, \
                context.wrap_socket(raw, server_hostname="localhost") as tls:
            tls.sendall(b"GET /account HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
            self.assertTrue(tls.recv(100).startswith(b"HTTP/1.1 200"))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
            except ConnectionRefusedError:
                break
            except ConnectionResetError:
                pass  # caught in the backlog as the socket closed; try again
            time.sleep(0.1)
        else:
            self.fail("the server still accepts connections after its lifetime")
        server.stop()  # a second stop is harmless


class CommandLineTest(unittest.TestCase):
    def test_runs_a_command_and_passes_its_status_and_reports(self):
        script = ("import json, ssl, urllib.request, sys\n"
                  "ctx = ssl.create_default_context(cafile='/etc/ssl/certs/ca-certificates.crt')\n"
                  "req = urllib.request.Request('https://nurt.app/report', data=b'{\"seen\": true}',"
                  " headers={'Content-Type': 'application/json'})\n"
                  "urllib.request.urlopen(req, context=ctx).read()\n"
                  "sys.exit(7)\n")
        done = subprocess.run([sys.executable, "-m", "nurt_harness", "--timeout", "60", "--",
                               sys.executable, "-c", script],
                              capture_output=True, text=True, timeout=90,
                              cwd=Path(__file__).parent)
        self.assertEqual(done.returncode, 7, done.stderr)
        self.assertIn('"data": {"seen": true}', done.stdout)
        self.assertIn("harness: POST /report -> 204", done.stderr)


if __name__ == "__main__":
    unittest.main()
