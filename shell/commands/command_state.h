// What the command groups keep for one application between calls: the resource table, the
// event listeners, and which menus are shown where. The application owns it; handlers reach
// it through their environment (group_environment.h). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/commands/rules/base_directories.h"
#include "shell/commands/rules/event_hub.h"
#include "shell/commands/rules/menu_model.h"
#include "shell/commands/rules/resource_table.h"

namespace nurt::shell {

struct MenuPlacement {
  // The menu bar each window was given of its own.
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> window_menus;
  // Shown on every window without a menu of its own.
  std::shared_ptr<MenuNode> app_menu;
  // The menu last popped up over each window, kept so its activations are found.
  std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> popups;
};

struct CommandState {
  ResourceTable resources;
  EventHub events;
  MenuPlacement menus;
  // The user's folders, read from the environment on first use.
  std::optional<DirectoryLayout> directories;
};

}  // namespace nurt::shell
