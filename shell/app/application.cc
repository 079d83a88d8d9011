/*
 * Ties one backend to the application's context and builder. build, allowed only on the main
 * thread, constructs the object, opens the backend with the object as its delegate and registers
 * the core groups; run_loop then hands control to the backend. The backend calls back through the
 * on_ methods: first start creates the windows marked create and runs the one-shot setup hook,
 * bridge and local requests are answered from the bridge road and the assets, and window, page and
 * menu events go to the event channels. The labels of live windows are kept, and losing the last
 * one quits the backend.
 */
#include "shell/app/application.h"

#include "runtime/failure.h"
#include "runtime/thread_identity.h"
#include "shell/bridge/bridge_answer.h"
#include "shell/bridge/bridge_script.h"
#include "shell/commands/event_script.h"
#include "shell/app/core_groups.h"
#include "shell/bridge/local_origin.h"
#include "shell/bridge/origins.h"

namespace nurt::shell {
namespace {

// Maps each kind of window URL to the address the webview loads: app paths go through
// local_address, and the other two kinds keep their URL text.
std::string window_address(const WindowUrl& url) {
  struct Visitor {
    std::string operator()(const ExternalAddress& a) const { return a.url.text(); }
    std::string operator()(const AppPath& p) const { return local_address(p.path); }
    std::string operator()(const CustomProtocolAddress& a) const { return a.url.text(); }
  };
  return std::visit(Visitor{}, url);
}

}  // namespace

Application::Application(std::unique_ptr<Backend> backend, Builder builder, ApplicationContext context)
    : backend_(std::move(backend)), builder_(std::move(builder)), context_(std::move(context)) {}

Application::~Application() {
  // The backend's workers may still be inside a local request, reading the context's assets
  // through this delegate; they end before any member goes, the context first among them.
  backend_->release_delegate();
}

Result<std::unique_ptr<Application>> Application::build(std::unique_ptr<Backend> backend, Builder builder,
                                                        ApplicationContext context) {
  // Checked before the backend is touched: a call from another thread ends in a raised failure,
  // not an error result.
  if (!runtime::is_main_thread()) {
    runtime::raise_failure("the event loop cannot be created outside the main thread");
  }
  std::unique_ptr<Application> app(new Application(std::move(backend), std::move(builder), std::move(context)));
  // The backend is given a reference to the object, so the object is built on the heap first; on
  // any error the unique_ptr destroys it, which runs release_delegate.
  if (Status opened = app->backend_->open(*app); !opened) return std::move(opened).error();
  if (Status registered = register_core_groups(app->registry_, app->environment_, app->events_); !registered) {
    return std::move(registered).error();
  }
  return app;
}

void Application::run_loop() { backend_->run(); }

Status Application::create_window(const WindowDescription& description) {
  const IconImage* icon = nullptr;
  if (context_.default_window_icon) {
    if (Status valid = context_.default_window_icon->check(); !valid) return std::move(valid).error();
    icon = &*context_.default_window_icon;
  }
  // Window first, then webview: if the webview fails, the window stays created and recorded in
  // windows_.
  if (Status made = backend_->create_window(WindowOptions{description, icon}); !made) return made;
  windows_.push_back(description.label);

  // The page side of events rides in the bridge's script, so every frame that can invoke can
  // also take its deliveries.
  std::vector<std::string> scripts{init_script(invoke_key()) + "\n" + std::string(kEventScriptSource)};
  if (context_.extra_init_scripts) {
    for (std::string_view script : *context_.extra_init_scripts) scripts.emplace_back(script);
  }
  if (Status made = backend_->create_webview(WebViewOptions{description.label, description.label, description,
                                                         window_address(description.url), std::move(scripts),
                                                         context_.configuration.identifier});
      !made) {
    return made;
  }
  backend_->observe_window(description.label);
  return Ok{};
}

void Application::on_first_start() {
  for (const WindowDescription& description : context_.configuration.app.windows) {
    if (!description.create) continue;
    // Any window that fails ends startup with a raised failure, so later windows and the setup
    // hook never run.
    if (Status made = create_window(description); !made) {
      runtime::raise_failure("Failed to setup app: " + made.error().message());
    }
  }
  context_.assets->setup_assets(*this);
  // One shot: the slot is empty from here on, and the hook is released right after its call.
  SetupHook hook = std::exchange(builder_.setup_, nullptr);
  Status result = hook ? hook(*this) : Status(Ok{});
  hook = nullptr;
  if (!result) {
    runtime::raise_failure("Failed to setup app: error encountered during setup hook: " + result.error().message());
  }
}

SchemeResponse Application::on_bridge_request(const RawBridgeRequest& request) {
  return bridge_response(handle_bridge_request(bridge_road(), request));
}

SchemeResponse Application::on_local_request(std::string_view host, std::string_view path) const {
  return serve_local_request(*context_.assets, host, path);
}

void Application::on_window_destroyed(std::string_view label) {
  // Erases every entry equal to label. An unknown label changes nothing, but listeners are still
  // notified and, if no windows remain, the backend still quits.
  std::erase(windows_, std::string(label));
  events_.window_destroyed.notify(label);
  // The last window gone is the exit request; nothing in this shell vetoes it.
  if (windows_.empty()) backend_->quit();
}

void Application::on_window_event(std::string_view label, const WindowEvent& event) {
  events_.window_event.notify(label, event);
}

void Application::on_page_committed(std::string_view webview_label) { events_.page_committed.notify(webview_label); }

void Application::on_menu_activated(std::string_view window_label, ResourceId rid) {
  events_.menu_activated.notify(window_label, rid);
}

}  // namespace nurt::shell
