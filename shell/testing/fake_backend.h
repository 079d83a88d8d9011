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
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.h"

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

  // What the core did.
  bool opened = false;
  bool quit_called = false;
  BackendDelegate* delegate = nullptr;
  std::vector<CreatedWindow> windows;
  std::vector<CreatedWebView> webviews;
  std::vector<std::string> calls;  // "open", "window:LABEL", "webview:LABEL", "quit" in order

  Status open(BackendDelegate& d) override;
  void run() override;
  void quit() override;
  Status create_window(const WindowSpec& spec) override;
  Status create_webview(const WebViewSpec& spec) override;
};

}  // namespace nurt::shell::testing
