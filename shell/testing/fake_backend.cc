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

Status FakeBackend::create_window(const WindowSpec& spec) {
  calls.push_back("window:" + spec.description.label);
  if (window_error) return *window_error;
  windows.push_back({spec.description.label, spec.description.title, spec.icon});
  return Ok{};
}

Status FakeBackend::create_webview(const WebViewSpec& spec) {
  calls.push_back("webview:" + std::string(spec.webview_label));
  if (webview_error) return *webview_error;
  webviews.push_back({std::string(spec.window_label), std::string(spec.webview_label), spec.address,
                      spec.init_scripts, std::string(spec.identifier)});
  return Ok{};
}

}  // namespace nurt::shell::testing
