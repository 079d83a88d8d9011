// A test build of NURT in which a follower of the window's destruction raises a failure while
// a page dialog is open. The window shows a local page that opens one:
//
//   nurt_dialog_teardown save    a download's save dialog
//   nurt_dialog_teardown print   the print dialog
//
// The test closes the window. The run must end with 101 and the failure's report, and the
// dialog must go with its window: a dialog that kept the window would reach into it after it
// was finalized, when the backend is destroyed.
#include <memory>
#include <string>

#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "shell/app/run.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/testing/page_assets.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {

extern const std::string_view kDialogTeardownPage;  // generated from pages/dialog_teardown.html

namespace {

using shell::testing::TestPage;

constexpr std::string_view kFailureMessage = "a follower of the window's destruction failed";

constexpr TestPage kTestPages[] = {{"/save.html", &kDialogTeardownPage}, {"/print.html", &kDialogTeardownPage}};

std::string_view g_window_page = kTestPages[0].key;

// Passes every report on to the application, and raises once the application has heard that
// a window is gone, as a follower of that report would.
class RaisingDelegate final : public shell::BackendDelegate {
 public:
  void attach(shell::BackendDelegate& application) { application_ = &application; }

  void on_first_start() override { application_->on_first_start(); }
  shell::SchemeResponse on_bridge_request(const shell::RawBridgeRequest& request) override {
    return application_->on_bridge_request(request);
  }
  shell::SchemeResponse on_local_request(std::string_view host, std::string_view path) const override {
    return application_->on_local_request(host, path);
  }
  void on_window_destroyed(std::string_view label) override {
    application_->on_window_destroyed(label);
    runtime::raise_failure(std::string(kFailureMessage));
  }
  void on_window_event(std::string_view label, const shell::WindowEvent& event) override {
    application_->on_window_event(label, event);
  }
  void on_page_committed(std::string_view webview_label) override { application_->on_page_committed(webview_label); }
  void on_menu_activated(std::string_view window_label, shell::ResourceId rid) override {
    application_->on_menu_activated(window_label, rid);
  }

 private:
  shell::BackendDelegate* application_ = nullptr;
};

// The GTK backend, with the raising delegate between it and the application.
class RaisingBackend final : public shell::Backend {
 public:
  explicit RaisingBackend(std::string program_name)
      : backend_(std::make_unique<shell::gtk::GtkBackend>(std::move(program_name))) {}

  Status open(shell::BackendDelegate& delegate) override {
    delegate_.attach(delegate);
    return backend_->open(delegate_);
  }
  bool register_instance(std::string_view identifier) override { return backend_->register_instance(identifier); }
  void run() override { backend_->run(); }
  void quit() override { backend_->quit(); }
  void release_delegate() override { backend_->release_delegate(); }
  Status create_window(const shell::WindowOptions& options) override { return backend_->create_window(options); }
  Status create_webview(const shell::WebViewOptions& options) override { return backend_->create_webview(options); }
  void observe_window(std::string_view label) override { backend_->observe_window(label); }
  bool evaluate_script(std::string_view webview_label, const std::string& script) override {
    return backend_->evaluate_script(webview_label, script);
  }
  std::optional<shell::WindowState> window_state(std::string_view label) const override {
    return backend_->window_state(label);
  }
  std::vector<shell::MonitorInfo> monitors() const override { return backend_->monitors(); }
  std::optional<shell::MonitorInfo> window_monitor(std::string_view label) const override {
    return backend_->window_monitor(label);
  }
  std::optional<shell::PhysicalPosition> cursor_position() const override { return backend_->cursor_position(); }
  Status toggle_maximize(std::string_view label) override { return backend_->toggle_maximize(label); }
  std::vector<shell::WebViewInfo> all_webviews() const override { return backend_->all_webviews(); }
  std::optional<shell::WebViewGeometry> webview_geometry(std::string_view label) const override {
    return backend_->webview_geometry(label);
  }
  Status set_window_menu(std::string_view label, const shell::MenuLayout* menu) override {
    return backend_->set_window_menu(label, menu);
  }
  Status popup_menu(std::string_view label, const shell::MenuLayout& menu,
                    std::optional<shell::PhysicalPosition> position) override {
    return backend_->popup_menu(label, menu, position);
  }

 private:
  // Declared first, destroyed last: the backend may still call into the delegate until then.
  RaisingDelegate delegate_;
  std::unique_ptr<shell::gtk::GtkBackend> backend_;
};

void dialog_teardown_main() {
  shell::ApplicationContext context = obtain_application_context();
  shell::testing::show_test_page(context, kTestPages, g_window_page);
  auto backend = std::make_unique<RaisingBackend>(context.configuration.identifier);
  Status ran = shell::run_on(std::move(backend), shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // A character, not a one-character literal, before the string: g++ 12 warns falsely
  // (-Wrestrict) on the string insert that a literal there inlines.
  const nurt::TestPage* page = nurt::shell::testing::find_test_page(nurt::kTestPages, '/' + std::string(argv[1]) + ".html");
  if (page == nullptr) return 2;
  nurt::g_window_page = page->key;
  // Ends as the product does: through the process exit, never into exit() under the engine's threads.
  nurt::runtime::exit_process(nurt::runtime::start(&nurt::dialog_teardown_main));
}
