// The permission catalogue: for every command group a page may address, the permissions that
// exist for the group's commands and the group's named permission sets.
//
// The catalogue is pure data that the application builds and hands to
// `build_command_authority`. Keys of every map are ordered by ascending byte order.
//
//   CommandGroupManifest& app = catalog["core:app"];
//   app.permissions["allow-version"].allowed_commands == {"version"};
//
// Catalogue keys are "core:" + group for the shell's own groups, the bare group name for any
// other group; a set member names a set of another entry as that entry's key + ":" + set name
// ("core:app:default"), and a permission or set of its own entry by the bare identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nurt::shell {

struct NamedPermissionSet {
  std::string identifier;
  std::string description;           // always present, possibly empty
  std::vector<std::string> members;  // in their given order
  bool operator==(const NamedPermissionSet&) const = default;
};

// ("linux" would collide with the compiler macro of that name in GNU modes.)
enum class TargetPlatform { windows, macos, linux_desktop, android, ios };

struct CommandPermission {
  std::string identifier;
  std::optional<std::uint64_t> version;  // positive when present
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  // Absent differs from present and empty for these three.
  std::optional<std::vector<nlohmann::json>> allowed_scopes;
  std::optional<std::vector<nlohmann::json>> denied_scopes;
  std::optional<std::vector<TargetPlatform>> platforms;
  bool operator==(const CommandPermission&) const = default;
};

// One catalogue entry: a command group's permissions and sets.
struct CommandGroupManifest {
  std::optional<NamedPermissionSet> default_set;
  std::map<std::string, CommandPermission, std::less<>> permissions;
  std::map<std::string, NamedPermissionSet, std::less<>> extra_sets;
  std::optional<nlohmann::json> scope_schema;
  bool operator==(const CommandGroupManifest&) const = default;
};

using PluginPermissionCatalog = std::map<std::string, CommandGroupManifest, std::less<>>;

}  // namespace nurt::shell
