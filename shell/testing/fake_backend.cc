#include "shell/testing/fake_backend.h"

namespace nurt::shell::testing {

Status FakeBackend::open(BackendDelegate& d) {
  calls.push_back("open");
  if (open_error) return *open_error;
  delegate = &d;
  opened = true;
  return Ok{};
}

void FakeBackend::run() {
  delegate->on_first_start();
  if (!quit_called && events) events(*delegate);
}

void FakeBackend::quit() {
  calls.push_back("quit");
  quit_called = true;
}

Status FakeBackend::create_window(const WindowOptions& options) {
  calls.push_back("window:" + options.description.label);
  if (window_error) return *window_error;
  windows.push_back({options.description.label, options.description.title, options.icon});
  return Ok{};
}

Status FakeBackend::create_webview(const WebViewOptions& options) {
  calls.push_back("webview:" + std::string(options.webview_label));
  if (webview_error) return *webview_error;
  webviews.push_back({std::string(options.window_label), std::string(options.webview_label), options.address,
                      options.init_scripts, std::string(options.identifier)});
  return Ok{};
}

}  // namespace nurt::shell::testing
