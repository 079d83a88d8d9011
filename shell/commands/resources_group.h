// The resources group: "close" {rid} releases any resource a page holds by id (an image, a
// menu, a menu item) and answers null. A menu shown somewhere stays shown: what shows it
// keeps its own hold on it.
#pragma once

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

CommandGroup resources_group(GroupEnvironment& env);

}  // namespace nurt::shell
