/*
 * Implements a Backend with no display for tests. Each call the core makes is logged in `calls` or
 * in a record for its kind. When the test has set an error beforehand, open, create_window or
 * create_webview return that error instead. open stores the delegate that run later drives: run
 * calls on_first_start and then, unless quit has already been called, the test's events callback
 * with that same delegate. Created windows seed window_states, which toggle_maximize,
 * set_window_menu and popup_menu require. The other queries return whatever the test placed in the
 * public fields, and the destructor hands the whole record to at_end.
 */
#include "shell/testing/fake_backend.h"

namespace nurt::shell::testing {

FakeBackend::~FakeBackend() {
  // This runs as the backend is destroyed, so a test whose backend was owned by the application
  // still sees everything that was recorded.
  if (at_end) at_end(*this);
}

Status FakeBackend::open(BackendDelegate& d) {
  calls.push_back("open");
  // The call is logged before the error check, so a failed open still appears in `calls`; the
  // delegate is not stored and `opened` stays false.
  if (open_error) return *open_error;
  delegate = &d;
  opened = true;
  return Ok{};
}

void FakeBackend::run() {
  delegate->on_first_start();
  // If on_first_start led the core to call quit, the test's events never run.
  if (!quit_called && events) events(*delegate);
}

void FakeBackend::quit() {
  calls.push_back("quit");
  // The flag is set before on_quit runs, so the hook already sees quit_called as true.
  quit_called = true;
  if (on_quit) on_quit();
}

bool FakeBackend::register_instance(std::string_view identifier) {
  calls.push_back("register:" + std::string(identifier));
  // The identifier is always recorded; the answer depends only on another_instance.
  return !another_instance;
}

void FakeBackend::release_delegate() { delegate = nullptr; }

Status FakeBackend::create_window(const WindowOptions& options) {
  calls.push_back("window:" + options.description.label);
  // As with open, the call is logged even when window_error makes it fail, and nothing is added to
  // windows or window_states.
  if (window_error) return *window_error;
  windows.push_back({options.description.label, options.description.title, options.icon});
  const WindowDescription& d = options.description;
  WindowState state;
  state.title = d.title;
  // Inner and outer size start out equal, both taken from the description's width and height
  // converted to unsigned 32-bit.
  state.inner_size = state.outer_size = {static_cast<std::uint32_t>(d.width), static_cast<std::uint32_t>(d.height)};
  state.decorated = d.decorations;
  state.resizable = d.resizable;
  state.closable = d.closable;
  state.visible = d.visible;
  state.enabled = true;
  // try_emplace leaves an existing entry alone: a second window with the same label is appended to
  // `windows`, but the first window's state, including any changes a test made, is kept.
  window_states.try_emplace(d.label, std::move(state));
  return Ok{};
}

Status FakeBackend::create_webview(const WebViewOptions& options) {
  calls.push_back("webview:" + std::string(options.webview_label));
  // The call is logged even when webview_error makes it fail.
  if (webview_error) return *webview_error;
  webviews.push_back({std::string(options.window_label), std::string(options.webview_label), options.address,
                      options.init_scripts, std::string(options.identifier)});
  return Ok{};
}

void FakeBackend::observe_window(std::string_view label) { observed.emplace_back(label); }

bool FakeBackend::evaluate_script(std::string_view webview_label, const std::string& script) {
  for (const CreatedWebView& v : webviews) {
    if (v.webview_label != webview_label) continue;
    // Only web views made by create_webview take scripts. The script is recorded under the
    // requested label, and the first match ends the search; an unknown label returns false and
    // records nothing.
    scripts.emplace_back(webview_label, script);
    return true;
  }
  return false;
}

std::optional<WindowState> FakeBackend::window_state(std::string_view label) const {
  auto it = window_states.find(label);
  if (it == window_states.end()) return std::nullopt;
  return it->second;
}

std::vector<MonitorInfo> FakeBackend::monitors() const { return monitor_list; }

std::optional<MonitorInfo> FakeBackend::window_monitor(std::string_view label) const {
  auto it = window_monitor_index.find(label);
  // A label with no index, or an index at or past the end of monitor_list, gives no monitor.
  if (it == window_monitor_index.end() || it->second >= monitor_list.size()) return std::nullopt;
  return monitor_list[it->second];
}

std::optional<PhysicalPosition> FakeBackend::cursor_position() const { return pointer; }

Status FakeBackend::toggle_maximize(std::string_view label) {
  auto it = window_states.find(label);
  if (it == window_states.end()) return Error("WindowNotFound", "window " + std::string(label) + " not found");
  // This flips the flag, so two toggles restore it; every toggle is logged.
  it->second.maximized = !it->second.maximized;
  maximize_toggles.emplace_back(label);
  return Ok{};
}

std::vector<WebViewInfo> FakeBackend::all_webviews() const {
  std::vector<WebViewInfo> out;
  for (const CreatedWebView& v : webviews) out.push_back({v.webview_label, v.window_label});
  return out;
}

std::optional<WebViewGeometry> FakeBackend::webview_geometry(std::string_view label) const {
  auto it = webview_geometries.find(label);
  if (it == webview_geometries.end()) return std::nullopt;
  return it->second;
}

Status FakeBackend::set_window_menu(std::string_view label, const MenuLayout* menu) {
  if (!window_states.contains(label)) return Error("WindowNotFound", "window " + std::string(label) + " not found");
  // A null menu is stored as nullopt, so a removed menu bar differs from one that was never set; a
  // later call replaces the earlier entry.
  menu_bars.insert_or_assign(std::string(label), menu ? std::optional<MenuLayout>(*menu) : std::nullopt);
  return Ok{};
}

Status FakeBackend::popup_menu(std::string_view label, const MenuLayout& menu, std::optional<PhysicalPosition>) {
  if (!window_states.contains(label)) return Error("WindowNotFound", "window " + std::string(label) + " not found");
  // The position is ignored; only the label and a copy of the menu are kept.
  popups.emplace_back(std::string(label), menu);
  return Ok{};
}

}  // namespace nurt::shell::testing
