// The shell's permission checker: which command a page may call, from which kind of page and
// in which window.
//
// The application hands its permission catalogue and its access tables to
// `build_command_authority`; the bridge then asks `check` for every command request:
//
//   CommandAuthority authority = build_command_authority(std::move(catalog), std::move(tables));
//   Status s = authority.check("plugin:window|title", "main", "main", PageOrigin::local());
//
// A request is granted when no entry of `denied` matches it and an entry of `granted` does.
// An entry matches when its execution context fits the page's origin and one of its webview
// patterns matches the webview's label or one of its window patterns the window's label.
// Command names are looked up as exact keys: a name that is empty, not UTF-8, very long or
// otherwise malformed simply has no entry.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/permissions/glob.h"
#include "shell/permissions/catalog_records.h"

namespace nurt::shell {

// Where the calling page comes from, as the shell decides it from what the engine reports.
struct PageOrigin {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::string url;  // the page's address; empty for a local page

  static PageOrigin local() { return {Kind::local, {}}; }
  static PageOrigin remote(std::string url) { return {Kind::remote, std::move(url)}; }
};

// A grant for pages of the application's own local origin.
struct LocalExecution {
  bool operator==(const LocalExecution&) const = default;
};

// A grant for remote pages whose address matches `url_pattern` (URL Pattern syntax). This build
// has no URL-pattern matcher, so only the text is carried and a remote grant matches no page:
// nothing reaches a remote origin until a matcher is added and compiles the pattern here.
struct RemoteExecution {
  std::string url_pattern;
  bool operator==(const RemoteExecution&) const = default;
};

using ExecutionContext = std::variant<LocalExecution, RemoteExecution>;

struct CommandGrant {
  ExecutionContext execution_context;
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  std::optional<std::uint64_t> scope_key;  // a key of `command_scopes`
  bool operator==(const CommandGrant&) const = default;
};

// Full command name ("plugin:window|title") to the grants under it, in the order added.
using CommandGrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// The allowed and denied scope values of one scope.
struct ScopeEntry {
  std::vector<nlohmann::json> allowed;
  std::vector<nlohmann::json> denied;
  bool operator==(const ScopeEntry&) const = default;
};

// What the authority keeps of a scope once a command has resolved it, by the resolving
// group's name. Built empty.
struct ScopeStateStore {
  std::map<std::string, nlohmann::json, std::less<>> resolved;
  bool operator==(const ScopeStateStore&) const = default;
};

// Everything besides the catalogue that the authority is built from.
struct CommandAccessTables {
  CommandGrantTable granted;
  CommandGrantTable denied;
  std::map<std::uint64_t, ScopeEntry> command_scopes;
  std::map<std::string, ScopeEntry, std::less<>> global_scopes;  // by group name
  // Whether the application's own commands (names without "plugin:") go through the tables.
  // The bridge reads it to decide which requests reach `check`.
  bool checks_own_commands = false;
};

class CommandAuthority {
 public:
  // An authority that grants nothing.
  CommandAuthority();

  // Movable, not copyable. A moved-from authority may only be assigned to or destroyed.
  CommandAuthority(CommandAuthority&&) noexcept = default;
  CommandAuthority& operator=(CommandAuthority&&) noexcept = default;
  CommandAuthority(const CommandAuthority&) = delete;
  CommandAuthority& operator=(const CommandAuthority&) = delete;

  // The grants under `command` that match, or none when no grant matches or a denial does.
  // The pointers stay valid as long as the authority. Safe to call from any thread.
  std::vector<const CommandGrant*> find_matching_grants(std::string_view command, std::string_view window_label,
                                                        std::string_view webview_label,
                                                        const PageOrigin& origin) const;

  // Ok when a grant matches; otherwise an error of kind "NotAllowed" whose message is
  // "Command " + command + " not allowed by ACL". Safe to call from any thread.
  Status check(std::string_view command, std::string_view window_label, std::string_view webview_label,
               const PageOrigin& origin) const;

  const PluginPermissionCatalog& catalog() const { return catalog_; }
  const CommandGrantTable& granted() const { return tables_.granted; }
  const CommandGrantTable& denied() const { return tables_.denied; }
  const std::map<std::uint64_t, ScopeEntry>& command_scopes() const { return tables_.command_scopes; }
  const std::map<std::string, ScopeEntry, std::less<>>& global_scopes() const { return tables_.global_scopes; }
  bool checks_own_commands() const { return tables_.checks_own_commands; }
  // One store for each key of `command_scopes`, in ascending key order.
  const std::vector<std::pair<std::uint64_t, ScopeStateStore>>& command_scope_cache() const {
    return command_scope_cache_;
  }

 private:
  friend CommandAuthority build_command_authority(PluginPermissionCatalog catalog, CommandAccessTables tables);

  PluginPermissionCatalog catalog_;
  CommandAccessTables tables_;
  std::vector<std::pair<std::uint64_t, ScopeStateStore>> command_scope_cache_;
  // Held by pointer so that the authority can move. It guards the global scope store, and
  // every lookup runs under it, so a lookup never overlaps a change to the scope state.
  std::unique_ptr<std::mutex> lock_;
  ScopeStateStore global_scope_state_;  // guarded by *lock_
};

// Keeps the catalogue and the tables unchanged and sets up the scope caches, empty.
CommandAuthority build_command_authority(PluginPermissionCatalog catalog, CommandAccessTables tables);

}  // namespace nurt::shell
