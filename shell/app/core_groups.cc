/*
 * Builds each core command group by name and registers it, in the order `kCoreGroupOrder` gives,
 * before the channel group. Registration stops at the first failure, and the error is wrapped so
 * its message names the failing group.
 */
#include "shell/app/core_groups.h"

#include "shell/bridge/channel_store.h"
#include "shell/commands/app_group.h"
#include "shell/commands/event_group.h"
#include "shell/commands/image_group.h"
#include "shell/commands/menu_group.h"
#include "shell/commands/path_group.h"
#include "shell/commands/resources_group.h"
#include "shell/commands/webview_group.h"
#include "shell/commands/window_group.h"

namespace nurt::shell {
namespace {

CommandGroup make_group(std::string_view name, GroupEnvironment& env, BackendEvents& events) {
  if (name == "path") return path_group(env);
  if (name == "event") return event_group(env, events);
  if (name == "window") return window_group(env);
  if (name == "webview") return webview_group(env);
  if (name == "app") return app_group(env);
  if (name == "resources") return resources_group(env);
  if (name == "image") return image_group(env);
  if (name == "menu") return menu_group(env, events);
  // A name with no matching case yields an empty group that carries only that name.
  return CommandGroup{std::string(name)};
}

Status add(CommandRegistry& registry, CommandGroup group) {
  // The name is copied before `group` is moved into the registry, so the error message below can
  // still name the group.
  std::string name = group.name();
  Status added = registry.register_group(std::move(group));
  if (!added) return Error("PluginInitialization", "failed to initialise plugin " + name + ": " + added.error().message());
  return added;
}

}  // namespace

Status register_core_groups(CommandRegistry& registry, GroupEnvironment& env, BackendEvents& events) {
  for (std::string_view name : kCoreGroupOrder) {
    if (Status s = add(registry, make_group(name, env, events)); !s) return s;
  }
  return add(registry, channel_group(env.channels));
}

}  // namespace nurt::shell
