/*
 * Supplies a new builder's starting values: a setup hook that succeeds without acting, an
 * own-command handler that declines every command by returning no result, and a setter that
 * empties the setup slot before filling it.
 */
#include "shell/app/builder.h"

namespace nurt::shell {

Status default_setup_hook(Application&) { return Ok{}; }

std::optional<Result<nlohmann::json>> no_own_commands(std::string_view, const nlohmann::json&, InvokeContext&) {
  return std::nullopt;
}

Builder::Builder(InvokeKey key)
    : invoke_key_(std::move(key)), setup_(&default_setup_hook), own_commands_(&no_own_commands) {}

void Builder::set_setup(SetupHook hook) {
  setup_ = nullptr;
  setup_ = std::move(hook);
}

Builder default_builder() { return Builder(InvokeKey::generate()); }

}  // namespace nurt::shell
