// A backend without a display, for tests of the shell's core. It records what the core asks
// of it, can be told to fail, and runs a test's script of events as its "loop".
//
//   auto backend = std::make_unique<FakeBackend>();
//   FakeBackend& fake = *backend;
//   fake.events = [](BackendDelegate& d) { d.on_window_destroyed("main"); };
//   auto app = Application::build(std::move(backend), default_builder(), std::move(context));
//   (*app)->run_loop();  // first start, then the events, until quit()
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend/backend.h"

namespace nurt::shell::testing {

struct CreatedWindow {
  std::string label;
  std::string title;
  const IconImage* icon;
};

struct CreatedWebView {
  std::string window_label;
  std::string webview_label;
  std::string address;
  std::vector<std::string> init_scripts;
  std::string identifier;
};

class FakeBackend final : public Backend {
 public:
  // What the test sets before the run.
  std::optional<Error> open_error;
  std::optional<Error> window_error;   // for every window
  std::optional<Error> webview_error;  // for every web view
  std::function<void(BackendDelegate&)> events;  // after the first start, unless quit before
  std::function<void()> on_quit;                 // inside quit(), to look at the core then
  bool another_instance = false;                 // register_instance() finds one running
  // In the destructor: what the core did, for a test whose run owned the backend.
  std::function<void(const FakeBackend&)> at_end;

  // What the core did.
  bool opened = false;
  bool quit_called = false;
  BackendDelegate* delegate = nullptr;
  std::vector<CreatedWindow> windows;
  std::vector<CreatedWebView> webviews;
  // "open", "register:IDENTIFIER", "window:LABEL", "webview:LABEL", "quit" in order
  std::vector<std::string> calls;

  ~FakeBackend() override;
  Status open(BackendDelegate& d) override;
  void run() override;
  void quit() override;
  bool register_instance(std::string_view identifier) override;
  void release_delegate() override;
  Status create_window(const WindowOptions& options) override;
  Status create_webview(const WebViewOptions& options) override;

  // The toolkit as the command groups see it. A created window starts with a state made from
  // its description; tests change these at will.
  std::map<std::string, WindowState, std::less<>> window_states;
  std::vector<MonitorInfo> monitor_list;
  std::map<std::string, std::size_t, std::less<>> window_monitor_index;  // into monitor_list
  std::optional<PhysicalPosition> pointer;
  std::map<std::string, WebViewGeometry, std::less<>> webview_geometries;

  // What the groups did.
  std::vector<std::string> observed;
  std::vector<std::pair<std::string, std::string>> scripts;  // (web view, script)
  std::vector<std::string> maximize_toggles;
  std::map<std::string, std::optional<MenuLayout>, std::less<>> menu_bars;  // nullopt: removed
  std::vector<std::pair<std::string, MenuLayout>> popups;

  void observe_window(std::string_view label) override;
  bool evaluate_script(std::string_view webview_label, const std::string& script) override;
  std::optional<WindowState> window_state(std::string_view label) const override;
  std::vector<MonitorInfo> monitors() const override;
  std::optional<MonitorInfo> window_monitor(std::string_view label) const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  Status toggle_maximize(std::string_view label) override;
  std::vector<WebViewInfo> all_webviews() const override;
  std::optional<WebViewGeometry> webview_geometry(std::string_view label) const override;
  Status set_window_menu(std::string_view label, const MenuLayout* menu) override;
  Status popup_menu(std::string_view label, const MenuLayout& menu, std::optional<PhysicalPosition> position) override;
};

}  // namespace nurt::shell::testing
