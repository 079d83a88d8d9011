// The shell's core command groups, registered by the run operation in a fixed order: path,
// event, window, webview, app, resources, image, menu, then the internal channel group. The
// order of registration is also the order in which the groups react to what the backend
// reports (see backend_events.h).
#pragma once

#include <array>
#include <string_view>

#include "runtime/result.h"
#include "shell/bridge/command_registry.h"
#include "shell/commands/backend_events.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

inline constexpr std::array<std::string_view, 8> kCoreGroupOrder = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu",
};

// Registers every core group, each working on `env` and following `events` as it needs, then
// the channel group over `env.channels`. An error names the group that failed. Each group is
// in its own file under shell/commands.
Status register_core_groups(CommandRegistry& registry, GroupEnvironment& env, BackendEvents& events);

}  // namespace nurt::shell
