"""End-to-end test harness: the real executable under Xvfb, with the service's host
resolving to a local HTTPS test server, and no traffic leaving the machine. Needs root.

    with Session(host="nurt.app", pages={"/account": ACCOUNT_HTML}) as s:
        app = s.launch([executable])          # App, inside the namespace, fresh HOME
        window = s.display.wait_for_window("NURT")
        window.geometry()                     # Geometry(x, y, width, height)
        window.normal_hints().min_size        # (960, 640)
        window.icon_sizes()                   # [(32, 32)]
        report = s.server.wait_report(timeout=30)   # Report(data, origin, referer)
        window.wait_drawn()                   # Screenshot of the window once painted
        window.close()                        # WM_DELETE_WINDOW, as a user's close
        app.wait(timeout=30)                  # exit status

Session(host, pages=None, pages_dir=None, display=True, network=True, bus=False, accessibility=False,
        server_lifetime=900)
  .start()/.stop() or a with-block; .start_seconds; .url ("https://HOST"); .bus -> SessionBus or None
  .accessibility -> AccessibilityBus or None
  .launch(argv, env=None, cwd=None, home=None) -> App  (home: an earlier App's, to share it)
  .environment(home, extra) -> dict
  .launch_window(argv, title, timeout=60, env=None, cwd=None) -> (App, Window)
  .display -> Display   .namespace -> Namespace   .server -> TestServer
App: .pid .home .data_home .cache_home .poll() .wait(timeout) -> int .stop() .stdout() .stderr()
  .close_and_wait(window, timeout=30) -> int (the window's close, then the exit status)
Display(): .start() .stop() .name (":N") .env .server_messages() .top_level_windows() -> [Window]
  .find_windows(title) -> [Window]  .wait_for_window(title, timeout) -> Window
  .screenshot() -> Screenshot   .tool(*argv) -> str (an X tool's output)
Window: .id .title() .wm_name() .wm_class() .pid() .geometry() -> Geometry .is_viewable()
  .normal_hints() -> SizeHints(min_size, max_size, ...) .icon_sizes() -> [(w, h)]
  .property_text(name) -> str  .close()  .wait_drawn(timeout) -> Screenshot  .wait_gone(timeout)
Screenshot: .width .height .rgb .crop(geometry) .colours() .dominant_colour() .is_blank() .save_png(path)
SessionBus(folder): .start() .stop() .address .messages()
AccessibilityBus(session_bus_address, display): .start() .stop() .address .messages()
  .read_tree(pid) -> Node  .wait_for(pid, condition, timeout=30) -> Node (once condition(tree))
Node: .role ("push button", "heading", "document web") .name .text .states .children
  .walk() .find(role, name=None) .find_all(role, name=None) .focused() .outline()
Namespace(hosts, ca_certificate): .command(argv) .popen(argv) .run(argv, input_bytes)
  .listen(addr, port)   make_test_pki(dir, hosts) -> TestPki(ca_certificate, server_...)
Page(body, content_type, status, headers, cut_after, cut_when); a str page is HTML, bytes octet-stream
TestServer: .wait_report(timeout) -> Report  .take_reports() -> [Report]  .requests() -> [Request]
wait_for(condition, timeout, what) -> the condition's first true value, or HarnessError
  .wait_request(path, timeout) -> Request  .set_page(path, content)
Processes, from /proc: process_children(pid) process_tree(root) (descendants and its session)
  process_alive(pid) process_name(pid) resident_kib(pid) tree_pss(root) -> (KiB, [(pid, name, KiB)])
  open_descriptors(pid) runs_under_a_sanitizer(pid) end_process_tree(root)
From the build's environment: program(variable) -> path, service_host() (NURT_SERVICE_HOST)
Wayland (nurt_harness.wayland): WaylandSession(host, compositor="sway"|"weston", scale=1, ...)
  a Session whose programs run as nobody on .compositor, with a session .bus and the desktop's
  settings .portal on it (SettingsPortal: .setting_names(namespace) .messages()): Sway | Weston (.name .runtime_dir .env .kill()
  .messages()); Sway: .msg(*argv) .windows(app_id) .wait_for_window(app_id) .close(app_id) .screenshot(); wayland_wire.activation_token(runtime_dir, name) -> str
Every failed step or expired wait raises HarnessError with what went wrong.
"""

from .a11y import AccessibilityBus, Node
from .bus import SessionBus
from .configured import program, service_host
from .display import Display, Geometry, Screenshot, SizeHints, Window
from .errors import HarnessError
from .netns import Namespace
from .pki import make_test_pki
from .processes import (end_process_tree, open_descriptors, process_alive, process_children, process_name,
                        process_tree, resident_kib, runs_under_a_sanitizer, tree_pss)
from .server import Page, Report, Request, TestServer
from .session import App, Session
from .waiting import wait_for

__all__ = ["AccessibilityBus", "App", "Display", "Geometry", "HarnessError", "Namespace", "Node", "Page",
           "Report", "Request", "Screenshot", "Session", "SessionBus", "SizeHints", "TestServer", "Window",
           "end_process_tree", "make_test_pki", "open_descriptors", "process_alive",
           "process_children", "process_name", "process_tree", "program", "resident_kib",
           "runs_under_a_sanitizer", "service_host", "tree_pss", "wait_for"]
