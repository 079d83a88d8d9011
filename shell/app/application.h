// The running application: what the run operation builds from the builder and the context,
// and what setup hooks and the asset provider's setup are given.
//
// It owns the application context, the backend, the command registry and the channels until
// the process ends, hands the command groups their environment, and passes on to them what
// the backend reports. Everything on it is main-thread only, except where a method says
// otherwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "shell/context_record/context_record.h"
#include "shell/backend/backend.h"
#include "shell/bridge/bridge_road.h"
#include "shell/app/builder.h"
#include "shell/bridge/channel_store.h"
#include "shell/bridge/command_registry.h"
#include "shell/commands/backend_events.h"
#include "shell/commands/command_state.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

class Application final : public RunningApplication, private BackendDelegate {
 public:
  // The build steps of the run operation: opens the backend (the event loop) and registers the
  // command groups. An error only from those steps; no window exists yet. Must be called on the
  // main thread: anywhere else it is an unrecovered failure.
  static Result<std::unique_ptr<Application>> build(std::unique_ptr<Backend> backend, Builder builder,
                                                    ApplicationContext context);

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application() override;

  // Runs the event loop. Returns once the last window is gone; a failure raised inside the
  // loop leaves from here.
  void run_loop();

  const ApplicationContext& context() const { return context_; }
  const CommandRegistry& registry() const { return registry_; }
  const InvokeKey& invoke_key() const { return builder_.invoke_key(); }
  const OwnCommandHandler& own_commands() const { return builder_.own_commands(); }
  ChannelStore& channels() { return channels_; }
  // The toolkit, for the command groups.
  Backend& backend() { return *backend_; }
  const Backend& backend() const { return *backend_; }
  // What the command groups keep between calls.
  CommandState& command_state() { return command_state_; }
  // Labels of the windows that exist, in the order they were created.
  const std::vector<std::string>& window_labels() const { return windows_; }
  // What the bridge's road consults for each request.
  BridgeRoad bridge_road() const { return {invoke_key(), context_.command_authority, registry_, own_commands()}; }
  // Who follows the backend's reports, in the order they react.
  const BackendEvents& backend_events() const { return events_; }

 private:
  Application(std::unique_ptr<Backend> backend, Builder builder, ApplicationContext context);

  Status create_window(const WindowDescription& description);

  void on_first_start() override;
  SchemeResponse on_bridge_request(const RawBridgeRequest& request) override;
  SchemeResponse on_local_request(std::string_view host, std::string_view path) const override;
  void on_window_destroyed(std::string_view label) override;
  void on_window_event(std::string_view label, const WindowEvent& event) override;
  void on_page_committed(std::string_view webview_label) override;
  void on_menu_activated(std::string_view window_label, ResourceId rid) override;

  std::unique_ptr<Backend> backend_;
  Builder builder_;
  ApplicationContext context_;
  ChannelStore channels_;
  CommandState command_state_;
  std::vector<std::string> windows_;
  BackendEvents events_;
  // Refers to the members above; the groups' handlers and followers keep it, so it is
  // declared before the registry that holds them and destroyed after it.
  GroupEnvironment environment_{*backend_, command_state_, channels_, context_, windows_};
  CommandRegistry registry_;
};

}  // namespace nurt::shell
