#include "shell/permissions/command_authority.h"

namespace nurt::shell {
namespace {

bool fits(const ExecutionContext& context, const PageOrigin& origin) {
  if (std::holds_alternative<LocalExecution>(context)) return origin.kind == PageOrigin::Kind::local;
  // A remote grant would need its URL pattern matched against `origin.url`. Without a
  // URL-pattern matcher in this build it fits no page, which errs on the side of refusing.
  return false;
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  for (const GlobPattern& p : patterns) {
    if (p.matches(label)) return true;
  }
  return false;
}

bool grant_matches(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
                   const PageOrigin& origin) {
  return fits(grant.execution_context, origin) &&
         (any_matches(grant.webview_patterns, webview_label) || any_matches(grant.window_patterns, window_label));
}

}  // namespace

CommandAuthority::CommandAuthority() : lock_(std::make_unique<std::mutex>()) {}

std::vector<const CommandGrant*> CommandAuthority::find_matching_grants(std::string_view command,
                                                                        std::string_view window_label,
                                                                        std::string_view webview_label,
                                                                        const PageOrigin& origin) const {
  std::vector<const CommandGrant*> found;
  std::lock_guard guard(*lock_);
  if (auto denial = tables_.denied.find(command); denial != tables_.denied.end()) {
    for (const CommandGrant& d : denial->second) {
      if (grant_matches(d, window_label, webview_label, origin)) return found;
    }
  }
  auto entry = tables_.granted.find(command);
  if (entry == tables_.granted.end()) return found;
  for (const CommandGrant& g : entry->second) {
    if (grant_matches(g, window_label, webview_label, origin)) found.push_back(&g);
  }
  return found;
}

Status CommandAuthority::check(std::string_view command, std::string_view window_label,
                               std::string_view webview_label, const PageOrigin& origin) const {
  if (!find_matching_grants(command, window_label, webview_label, origin).empty()) return Ok{};
  std::string message = "Command ";
  message += command;
  message += " not allowed by ACL";
  return Error("NotAllowed", std::move(message));
}

CommandAuthority build_command_authority(PluginPermissionCatalog catalog, CommandAccessTables tables) {
  CommandAuthority authority;
  authority.catalog_ = std::move(catalog);
  authority.tables_ = std::move(tables);
  // The map iterates its keys in ascending order, which is the cache's order.
  authority.command_scope_cache_.reserve(authority.tables_.command_scopes.size());
  for (const auto& [key, entry] : authority.tables_.command_scopes) {
    authority.command_scope_cache_.emplace_back(key, ScopeStateStore{});
  }
  return authority;
}

}  // namespace nurt::shell
