// The application builder: what the shell's run operation is given besides the application
// context.
//
// A new builder holds this run's invoke key, the shell's default setup hook (which does
// nothing) and a handler for the application's own commands that handles none of them.
//
//   Builder builder = default_builder();
//   builder.set_setup(&my_setup_hook);
//   Status s = run(std::move(builder), std::move(context));
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/bridge/command_registry.h"
#include "shell/bridge/invoke_key.h"

namespace nurt::shell {

class Application;

// Called at most once per run, on the main thread, after the configured windows exist. An error
// stops the run.
using SetupHook = std::function<Status(Application&)>;

// The hook a new builder holds: does nothing and succeeds.
Status default_setup_hook(Application& app);

// The own-command handler a new builder holds: knows no command.
std::optional<Result<nlohmann::json>> no_own_commands(std::string_view command, const nlohmann::json& payload, InvokeContext& call);

class Builder {
 public:
  Builder(Builder&&) = default;
  Builder& operator=(Builder&&) = default;
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Releases the hook the setup slot holds, then stores `hook` there.
  void set_setup(SetupHook hook);

  const SetupHook& setup() const { return setup_; }
  const InvokeKey& invoke_key() const { return invoke_key_; }
  const OwnCommandHandler& own_commands() const { return own_commands_; }

 private:
  friend Builder default_builder();
  friend class Application;
  explicit Builder(InvokeKey key);

  InvokeKey invoke_key_;
  SetupHook setup_;
  OwnCommandHandler own_commands_;
};

// A new builder. Draws the invoke key's random bytes; starts no thread, opens no window and
// reads no file or environment variable.
Builder default_builder();

}  // namespace nurt::shell
