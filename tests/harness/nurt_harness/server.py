"""The HTTPS test server that stands in for the service.

It serves test pages and collects the reports that test pages POST back:

- pages come from a dict {path: content} given by the test, where content is a str (sent
  as HTML), bytes, or a Page with its own content type, status and headers (a list as a
  header's value sends it once for each, as Set-Cookie needs); or from a
  directory, where "/account" is the file "account" or else "account.html" and nothing
  outside the directory is ever served;
- POST /report with a JSON body (at most 1 MiB) queues a Report that the test takes with wait_report();
  it also accepts cross-origin reports (a page of the app's local origin reporting back),
  so it answers the CORS preflight for it;
- every request is logged (method, path, Origin, status, Cookie) for the test to look at;
- a Page with `cut_after` stands for a transfer cut short: its headers announce the whole body,
  only that many bytes of it are sent, and the connection is then dropped, once `cut_when`
  (a threading.Event) is set when the page has one.

Bounds: it listens on a loopback address only; a request body over 1 MiB is refused
(read and dropped up to 16 MiB so the client sees the refusal, else the connection closes);
a connection idle for 15 s is closed; the log keeps the last 10,000 requests; and the
server stops by itself after `lifetime` seconds even if nobody stops it.
"""

import collections
import ipaddress
import json
import mimetypes
import queue
import socket
import socketserver
import ssl
import threading
import time
from dataclasses import dataclass, field
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import unquote, urlsplit

from .errors import HarnessError

MAX_BODY_BYTES = 1 << 20
DISCARD_BYTES = 16 << 20
IDLE_SECONDS = 15
CUT_WAIT_SECONDS = 120
LOG_LENGTH = 10_000
HTML = "text/html; charset=utf-8"


@dataclass(frozen=True)
class Page:
    body: bytes
    content_type: str = HTML
    status: int = 200
    headers: dict = field(default_factory=dict)
    cut_after: int | None = None
    cut_when: threading.Event | None = None

    @staticmethod
    def of(content):
        if isinstance(content, Page):
            return content
        if isinstance(content, str):
            return Page(content.encode())
        if isinstance(content, (bytes, bytearray)):
            return Page(bytes(content), "application/octet-stream")
        raise HarnessError(f"a page is str, bytes or Page, not {type(content).__name__}")


@dataclass(frozen=True)
class Report:
    data: object          # the parsed JSON body
    origin: str | None    # the Origin header the engine attached, if any
    referer: str | None


@dataclass(frozen=True)
class Request:
    method: str
    path: str             # with the query, as the client sent it
    origin: str | None
    status: int
    at: float             # time.monotonic() when answered
    cache_control: str | None = None  # the request's Cache-Control header, if any
    cookie: str | None = None  # the Cookie header the client sent, if any
    received: float | None = None  # time.monotonic() when its request line was read


class TestServer:
    """Serves on a listening socket it is given (see Namespace.listen)."""

    def __init__(self, listening_socket, tls_certificate, tls_key, *, pages=None,
                 pages_dir=None, lifetime=900.0):
        address = listening_socket.getsockname()[0]
        if not ipaddress.ip_address(address).is_loopback:
            raise HarnessError(f"the test server listens on loopback only, not {address}")
        self._pages = {path: Page.of(content) for path, content in (pages or {}).items()}
        for path in self._pages:
            if not path.startswith("/"):
                raise HarnessError(f"a page path starts with '/': {path!r}")
        self._pages_dir = Path(pages_dir).resolve() if pages_dir is not None else None
        self._reports = queue.Queue()
        self._log = collections.deque(maxlen=LOG_LENGTH)
        self._lock = threading.Lock()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(tls_certificate, tls_key)
        # The handshake happens on first read, in the connection's own thread, so a client
        # that never finishes it cannot hold up accept().
        tls_socket = context.wrap_socket(listening_socket, server_side=True,
                                         do_handshake_on_connect=False)
        self._httpd = _Server(tls_socket, _handler_for(self))
        self._thread = threading.Thread(target=self._httpd.serve_forever,
                                        kwargs={"poll_interval": 0.1}, name="test-server",
                                        daemon=True)
        self._timer = threading.Timer(lifetime, self.stop)
        self._timer.daemon = True
        self._stopped = False

    def start(self):
        self._thread.start()
        self._timer.start()
        return self

    def stop(self):
        with self._lock:
            if self._stopped:
                return
            self._stopped = True
        self._timer.cancel()
        if threading.current_thread() is not self._thread:
            self._httpd.shutdown()
        self._httpd.close_all()

    @property
    def port(self):
        return self._httpd.socket.getsockname()[1]

    # -- what the test reads ------------------------------------------------------------

    def set_page(self, path, content):
        """Adds or replaces one page while the server runs."""
        with self._lock:
            self._pages[path] = Page.of(content)

    def wait_report(self, timeout=30.0):
        """The next Report a page POSTed to /report; HarnessError after `timeout` seconds."""
        try:
            return self._reports.get(timeout=timeout)
        except queue.Empty:
            recent = "\n".join(f"  {r.method} {r.path} -> {r.status}" for r in self.requests()[-10:])
            raise HarnessError(f"no report within {timeout} s; last requests:\n{recent or '  none'}") from None

    def take_reports(self):
        """Every Report queued now, oldest first, without waiting; the queue is then empty."""
        taken = []
        while True:
            try:
                taken.append(self._reports.get_nowait())
            except queue.Empty:
                return taken

    def requests(self):
        """A copy of the request log, oldest first."""
        with self._lock:
            return list(self._log)

    def wait_request(self, path, timeout=30.0):
        """Waits until a request for `path` (query ignored) was answered; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            for request in self.requests():
                if urlsplit(request.path).path == path:
                    return request
            if time.monotonic() >= deadline:
                raise HarnessError(f"no request for {path} within {timeout} s")
            time.sleep(0.02)

    # -- what the handler calls ---------------------------------------------------------

    def _find_page(self, path):
        with self._lock:
            page = self._pages.get(path)
        if page is not None or self._pages_dir is None:
            return page
        relative = path.lstrip("/")
        for candidate in (relative, relative + ".html", relative.rstrip("/") + "/index.html"):
            if not candidate or "\0" in candidate:
                continue
            file = (self._pages_dir / candidate).resolve()
            if file.is_file() and file.is_relative_to(self._pages_dir):
                kind = mimetypes.guess_type(file.name)[0] or "application/octet-stream"
                if kind == "text/html":
                    kind = HTML
                return Page(file.read_bytes(), kind)
        return None

    def _record(self, method, path, origin, status, cache_control=None, cookie=None, received=None):
        with self._lock:
            self._log.append(Request(method, path, origin, status, time.monotonic(), cache_control, cookie, received))

    def _deliver(self, report):
        self._reports.put(report)


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def __init__(self, listening_socket, handler):
        # The socket is bound already (inside the namespace): skip bind and listen.
        socketserver.BaseServer.__init__(self, listening_socket.getsockname(), handler)
        self.socket = listening_socket
        self.server_name = "test-server"
        self.server_port = listening_socket.getsockname()[1]
        self._connections = set()
        self._connections_lock = threading.Lock()

    def get_request(self):
        connection, address = self.socket.accept()
        connection.settimeout(IDLE_SECONDS)
        with self._connections_lock:
            self._connections.add(connection)
        return connection, address

    def shutdown_request(self, request):
        with self._connections_lock:
            self._connections.discard(request)
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        pass  # a client that drops its connection or fails the handshake is no server fault

    def close_all(self):
        self.server_close()
        with self._connections_lock:
            open_now = list(self._connections)
        for connection in open_now:
            try:
                connection.close()
            except OSError:
                pass


def _handler_for(server):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "nurt-test-server"
        sys_version = ""

        def log_message(self, format, *args):
            pass  # the request log is the record; stderr stays for the program under test

        def parse_request(self):
            self.received_at = time.monotonic()
            return super().parse_request()

        def do_GET(self):
            self._answer_page(send_body=True)

        def do_HEAD(self):
            self._answer_page(send_body=False)

        def do_OPTIONS(self):
            if self._route() == "/report":
                self._send(204, b"", None, {
                    "Access-Control-Allow-Origin": "*",
                    "Access-Control-Allow-Methods": "POST",
                    "Access-Control-Allow-Headers": "Content-Type",
                    "Access-Control-Max-Age": "600"})
            else:
                self._send(405, b"", None, {"Allow": "GET, HEAD"})

        def do_POST(self):
            if self._route() != "/report":
                self._drain_body()
                return self._send(405, b"", None, {"Allow": "GET, HEAD"})
            body = self._read_body()
            if body is None:
                return
            try:
                data = json.loads(body.decode("utf-8"))
            except (UnicodeDecodeError, json.JSONDecodeError):
                return self._send(400, b"report is not JSON\n", "text/plain", self._cors())
            server._deliver(Report(data, self.headers.get("Origin"), self.headers.get("Referer")))
            self._send(204, b"", None, self._cors())

        def _cors(self):
            return {"Access-Control-Allow-Origin": "*"}

        def _route(self):
            return unquote(urlsplit(self.path).path)

        def _answer_page(self, send_body):
            page = server._find_page(self._route())
            if page is None:
                return self._send(404, b"not found\n", "text/plain", {}, send_body)
            if page.cut_after is None or not send_body:
                return self._send(page.status, page.body, page.content_type, page.headers, send_body)
            self.close_connection = True
            self._send(page.status, page.body, page.content_type, page.headers, sent=page.cut_after)
            if page.cut_when is not None:
                # Bounded, so that a test that never sets it cannot hold the connection forever.
                page.cut_when.wait(timeout=CUT_WAIT_SECONDS)
            # No TLS close_notify: the client sees the connection end in the middle of the body.
            self.connection.shutdown(socket.SHUT_RDWR)

        def _read_body(self):
            length = self.headers.get("Content-Length")
            if self.headers.get("Transfer-Encoding") or length is None or not length.isdigit():
                self.close_connection = True
                self._send(411, b"Content-Length required\n", "text/plain", self._cors())
                return None
            if int(length) > MAX_BODY_BYTES:
                # Read what was sent (discarding it, up to a bound) so that the client gets
                # to see the answer instead of a connection closed under its upload.
                self._discard(min(int(length), DISCARD_BYTES))
                self.close_connection = True
                self._send(413, b"report too large\n", "text/plain", self._cors())
                return None
            return self.rfile.read(int(length))

        def _drain_body(self):
            length = self.headers.get("Content-Length", "0")
            if length.isdigit() and int(length) <= MAX_BODY_BYTES:
                self.rfile.read(int(length))
            else:
                self.close_connection = True

        def _discard(self, count):
            while count > 0:
                chunk = self.rfile.read(min(count, 65536))
                if not chunk:
                    return
                count -= len(chunk)

        def _send(self, status, body, content_type, headers, send_body=True, sent=None):
            # `sent`: how many bytes of the body go out, when fewer than the header announces.
            self.send_response(status)
            if content_type:
                self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            for name, value in headers.items():
                # A list sends the header once for each value, as Set-Cookie needs.
                for one in (value if isinstance(value, list) else [value]):
                    self.send_header(name, one)
            self.end_headers()
            if send_body:
                self.wfile.write(body if sent is None else body[:sent])
            server._record(self.command, self.path, self.headers.get("Origin"), status,
                           self.headers.get("Cache-Control"), self.headers.get("Cookie"),
                           getattr(self, "received_at", None))

    return Handler
