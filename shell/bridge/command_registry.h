// The shell's command groups: each a table from command name to handler, looked up by the
// bridge after the permission check. A handler brings what it works on with it (the group
// that made it captures that); the bridge hands it only the payload and where the call came from.
//
//   CommandGroup app("app");
//   app.add("name", [&context](const nlohmann::json&, InvokeContext&) -> Result<nlohmann::json> {
//     return nlohmann::json(context.package.name);
//   });
//   registry.register_group(std::move(app));
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/permissions/command_authority.h"

namespace nurt::shell {

// What a handler learns about the call besides its payload. Handlers run on the main thread.
struct InvokeContext {
  std::string_view window_label;
  std::string_view webview_label;
  const PageOrigin& origin;
};

// Answers with a JSON value, or refuses with an error whose readable message is what the page
// receives.
using CommandHandler = std::function<Result<nlohmann::json>(const nlohmann::json& payload, InvokeContext& call)>;

// The handler for the application's own commands, those whose name lacks "plugin:". Nothing
// when it does not know `command`, which the bridge answers as not found.
using OwnCommandHandler =
    std::function<std::optional<Result<nlohmann::json>>(std::string_view command, const nlohmann::json& payload, InvokeContext& call)>;

class CommandGroup {
 public:
  explicit CommandGroup(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // Adds `command`; a name that is already present is a programming error.
  void add(std::string command, CommandHandler handler);
  // Nothing when the group does not know `command`.
  const CommandHandler* find(std::string_view command) const;
  std::size_t size() const { return commands_.size(); }

 private:
  std::string name_;
  std::map<std::string, CommandHandler, std::less<>> commands_;
};

class CommandRegistry {
 public:
  // Appends `group`; an error of kind "PluginInitialization" when a group of that name exists.
  Status register_group(CommandGroup group);
  // Nothing when no group has that name.
  const CommandGroup* find(std::string_view group) const;
  // The group names in the order they were registered.
  std::vector<std::string_view> group_names() const;

 private:
  std::vector<CommandGroup> groups_;
};

}  // namespace nurt::shell
