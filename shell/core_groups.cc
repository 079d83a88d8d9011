#include "shell/core_groups.h"

#include "shell/application.h"
#include "shell/channel_store.h"

namespace nurt::shell {
namespace {

CommandGroup make_group(std::string_view name) {
  if (name == "app") return app_group();
  // The commands of the other core groups are added to their tables here as they are built;
  // until then a granted call reaches the group and is answered as not found.
  return CommandGroup{std::string(name)};
}

Status add(CommandRegistry& registry, CommandGroup group) {
  std::string name = group.name();
  Status added = registry.register_group(std::move(group));
  if (!added) return Error("PluginInitialization", "failed to initialise plugin " + name + ": " + added.error().message());
  return added;
}

}  // namespace

CommandGroup app_group() {
  CommandGroup group{"app"};
  group.add("name", [](const nlohmann::json&, InvokeContext& call) -> Result<nlohmann::json> {
    return nlohmann::json(call.app.context().package.name);
  });
  group.add("version", [](const nlohmann::json&, InvokeContext& call) -> Result<nlohmann::json> {
    return nlohmann::json(call.app.context().package.version.to_string());
  });
  group.add("identifier", [](const nlohmann::json&, InvokeContext& call) -> Result<nlohmann::json> {
    return nlohmann::json(call.app.context().configuration.identifier);
  });
  return group;
}

Status register_core_groups(CommandRegistry& registry) {
  for (std::string_view name : kCoreGroupOrder) {
    if (Status s = add(registry, make_group(name)); !s) return s;
  }
  return add(registry, channel_group());
}

}  // namespace nurt::shell
