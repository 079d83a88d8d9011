/*
 * Keeps groups in a vector in registration order and each group's handlers in a name-ordered map.
 * Group lookups scan the vector, and register_group rejects a name that is already present.
 */
#include "shell/bridge/command_registry.h"

#include <cassert>

namespace nurt::shell {

void CommandGroup::add(std::string command, CommandHandler handler) {
  // A duplicate command trips only the assert; emplace keeps the first handler and drops the
  // second.
  [[maybe_unused]] bool inserted = commands_.emplace(std::move(command), std::move(handler)).second;
  assert(inserted);
}

const CommandHandler* CommandGroup::find(std::string_view command) const {
  auto it = commands_.find(command);
  return it == commands_.end() ? nullptr : &it->second;
}

Status CommandRegistry::register_group(CommandGroup group) {
  if (find(group.name()) != nullptr) {
    return Error("PluginInitialization", "plugin " + group.name() + " is registered twice");
  }
  groups_.push_back(std::move(group));
  return Ok{};
}

const CommandGroup* CommandRegistry::find(std::string_view group) const {
  for (const CommandGroup& g : groups_) {
    if (g.name() == group) return &g;
  }
  return nullptr;
}

std::vector<std::string_view> CommandRegistry::group_names() const {
  std::vector<std::string_view> names;
  names.reserve(groups_.size());
  for (const CommandGroup& g : groups_) names.push_back(g.name());
  return names;
}

}  // namespace nurt::shell
