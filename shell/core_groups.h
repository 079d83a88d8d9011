// The shell's core command groups, registered by the run operation in a fixed order: path,
// event, window, webview, app, resources, image, menu, then the internal channel group.
#pragma once

#include <array>
#include <string_view>

#include "runtime/result.h"
#include "shell/command_registry.h"

namespace nurt::shell {

inline constexpr std::array<std::string_view, 8> kCoreGroupOrder = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu",
};

// Registers every core group, then the channel group. An error names the group that failed.
// Each group is in its own file under shell/commands.
Status register_core_groups(CommandRegistry& registry);

}  // namespace nurt::shell
