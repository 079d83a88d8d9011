/*
 * Checks build_permission_catalog entry by entry: the eleven keys and their order, each entry's
 * permission and default-member counts, the allow/deny naming rule, the order of the core default
 * set, how each permission map iterates, and that identifiers match only their own command.
 * catalog() builds the catalogue once for all tests, and members_of reads one entry's default set
 * through it. Totals cross-check the per-entry counts, and lookups of misspelled or foreign
 * identifiers show that identifiers are compared as whole strings.
 */
#include "context/permission_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace nurt::context {
namespace {

// Built on first use and then shared, so every test reads the same catalogue without rebuilding
// it.
const shell::PluginPermissionCatalog& catalog() {
  static const shell::PluginPermissionCatalog c = build_permission_catalog();
  return c;
}

// Relies on the entry having a default set, which EntriesHaveTheirCountsAndTheTotalsHold asserts
// for every key.
std::vector<std::string> members_of(std::string_view key) { return catalog().at(std::string(key)).default_set->members; }

TEST(PermissionCatalog, HoldsElevenEntriesInKeyOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : catalog()) keys.push_back(key);
  // The keys iterate in plain string order: "core" precedes "core:app" as its prefix, and "log"
  // follows every "core" key because 'l' is greater than 'c'.
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                             "core:resources", "core:tray", "core:webview", "core:window", "log"}));
}

TEST(PermissionCatalog, EntriesHaveTheirCountsAndTheTotalsHold) {
  struct Counts {
    std::string_view key;
    std::size_t permissions;
    std::size_t default_members;
  };
  // Each group's permission count is twice its command count, one allow and one deny per command.
  // For example, core:window has 156 permissions for 78 commands, and its default set allows 28 of
  // them. "core" has no permissions of its own, only its 9 member sets.
  constexpr Counts kCounts[] = {
      {"core", 0, 9},           {"core:app", 30, 8},      {"core:event", 8, 4},     {"core:image", 10, 5},
      {"core:menu", 44, 22},    {"core:path", 16, 8},     {"core:resources", 2, 1}, {"core:tray", 24, 12},
      {"core:webview", 36, 4},  {"core:window", 156, 28}, {"log", 2, 1},
  };
  std::size_t permissions = 0, members = 0, commands = 0;
  for (const Counts& c : kCounts) {
    SCOPED_TRACE(c.key);
    const shell::CommandGroupManifest& entry = catalog().at(std::string(c.key));
    EXPECT_EQ(entry.permissions.size(), c.permissions);
    ASSERT_TRUE(entry.default_set.has_value());
    EXPECT_EQ(entry.default_set->members.size(), c.default_members);
    permissions += entry.permissions.size();
    members += entry.default_set->members.size();
    for (const auto& [id, p] : entry.permissions) commands += p.allowed_commands.size();
  }
  EXPECT_EQ(catalog().size(), 11u);
  // Only allowed_commands are counted, so 164 is half of the 328 permissions. The 102 members are
  // the 9 core members, the 92 group members and the 1 log member.
  EXPECT_EQ(commands, 164u);
  EXPECT_EQ(permissions, 328u);
  EXPECT_EQ(members, 102u);
}

// Every permission of every entry is "allow-"/"deny-" + the kebab-case command name, with the
// command in exactly one list and every other field absent; every default set names allow
// permissions of its own entry.
TEST(PermissionCatalog, EveryPermissionAndSetFollowsTheRule) {
  for (const auto& [key, entry] : catalog()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(entry.extra_sets.empty());
    EXPECT_FALSE(entry.scope_schema.has_value());
    ASSERT_TRUE(entry.default_set.has_value());
    EXPECT_EQ(entry.default_set->identifier, "default");
    EXPECT_EQ(entry.default_set->description, "");

    std::size_t allows = 0, denies = 0;
    for (const auto& [id, p] : entry.permissions) {
      SCOPED_TRACE(id);
      EXPECT_EQ(p.identifier, id);
      EXPECT_FALSE(p.version.has_value());
      EXPECT_FALSE(p.description.has_value());
      EXPECT_FALSE(p.allowed_scopes.has_value());
      EXPECT_FALSE(p.denied_scopes.has_value());
      EXPECT_FALSE(p.platforms.has_value());
      // Identifiers use only hyphens and commands use only underscores, so replacing '_' with '-'
      // maps each command to one identifier.
      EXPECT_EQ(id.find('_'), std::string::npos);
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      const std::vector<std::string>& named = allow ? p.allowed_commands : p.denied_commands;
      const std::vector<std::string>& other = allow ? p.denied_commands : p.allowed_commands;
      ASSERT_EQ(named.size(), 1u);
      EXPECT_TRUE(other.empty());
      const std::string& command = named[0];
      EXPECT_EQ(command.find('-'), std::string::npos);
      std::string kebab = command;
      for (char& c : kebab) c = c == '_' ? '-' : c;
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + kebab);
      // The other half of the pair exists and names the same command.
      const auto& twin = entry.permissions.at((allow ? "deny-" : "allow-") + kebab);
      EXPECT_EQ(allow ? twin.denied_commands : twin.allowed_commands, named);
      (allow ? allows : denies) += 1;
    }
    // Equal counts, together with the twin lookup made from both sides, mean every allow has its
    // deny and every deny has its allow.
    EXPECT_EQ(allows, denies);

    // core is skipped because its members name other entries' default sets, not allow permissions
    // of its own.
    if (key == "core") continue;
    std::set<std::string> seen;
    for (const std::string& m : entry.default_set->members) {
      SCOPED_TRACE(m);
      EXPECT_TRUE(m.starts_with("allow-"));
      EXPECT_TRUE(entry.permissions.contains(m));
      // insert returns false in second for a member seen before.
      EXPECT_TRUE(seen.insert(m).second) << "repeated member";
    }
  }
}

TEST(PermissionCatalog, CoreGathersTheGroupDefaultSetsInItsOwnOrder) {
  const shell::CommandGroupManifest& core = catalog().at("core");
  EXPECT_TRUE(core.permissions.empty());
  const std::vector<std::string> expected = {
      "core:path:default",    "core:event:default", "core:window:default",
      "core:webview:default", "core:app:default",   "core:image:default",
      "core:resources:default", "core:menu:default", "core:tray:default"};
  // The order is the catalogue's fixed order, not sorted: path comes first and tray last.
  EXPECT_EQ(core.default_set->members, expected);
  for (const std::string& m : expected) {
    // rfind strips only the trailing ":default", leaving keys such as "core:path" that themselves
    // contain a colon.
    std::string entry_key = m.substr(0, m.rfind(':'));
    EXPECT_TRUE(catalog().contains(entry_key)) << m;
  }
}

TEST(PermissionCatalog, PermissionMapsIterateAllowsThenDeniesInCommandOrder) {
  const auto& app = catalog().at("core:app").permissions;
  EXPECT_EQ(app.begin()->first, "allow-app-hide");
  auto first_deny = std::find_if(app.begin(), app.end(), [](const auto& kv) { return kv.first.starts_with("deny-"); });
  ASSERT_NE(first_deny, app.end());
  EXPECT_EQ(first_deny->first, "deny-app-hide");
  // The map sorts by string, so every "allow-" key precedes every "deny-" key ('a' is less than
  // 'd'). core:app has 15 commands, so 15 allows come before "deny-app-hide".
  EXPECT_EQ(std::distance(app.begin(), first_deny), 15);

  auto next_after = [](const auto& map, const std::string& id) { return std::next(map.find(id))->first; };
  const auto& menu = catalog().at("core:menu").permissions;
  EXPECT_EQ(menu.begin()->first, "allow-append");
  // "allow-remove" is a prefix of "allow-remove-at", so it sorts immediately before it.
  EXPECT_EQ(next_after(menu, "allow-remove"), "allow-remove-at");
  // "allow-set-as-window-menu" precedes "allow-set-as-windows-menu-for-nsapp" because '-' is less
  // than 's'.
  EXPECT_LT(std::distance(menu.begin(), menu.find("allow-set-as-window-menu")),
            std::distance(menu.begin(), menu.find("allow-set-as-windows-menu-for-nsapp")));
  // The last allow in core:menu is followed directly by the first deny.
  EXPECT_EQ(next_after(menu, "allow-text"), "deny-append");
  EXPECT_EQ(std::prev(menu.end())->first, "deny-text");

  const auto& path = catalog().at("core:path").permissions;
  EXPECT_EQ(next_after(path, "allow-resolve"), "allow-resolve-directory");
  EXPECT_EQ(next_after(path, "allow-resolve-directory"), "deny-basename");
  EXPECT_EQ(std::prev(path.end())->first, "deny-resolve-directory");

  // The app group's shell-version command sorts among its neighbours by its name.
  const auto& app_perm = catalog().at("core:app").permissions;
  // "allow-set-dock-visibility" precedes "allow-shell-version" because 'e' is less than 'h', and
  // "shell" precedes "supports" because 'h' is less than 'u'.
  EXPECT_EQ(next_after(app_perm, "allow-set-dock-visibility"), "allow-shell-version");
  EXPECT_EQ(next_after(app_perm, "allow-shell-version"), "allow-supports-multiple-windows");
}

TEST(PermissionCatalog, DefaultSetsKeepTheirGivenUnsortedOrder) {
  struct Order {
    std::string_view key;
    std::vector<std::string_view> first;
    std::string_view last;
  };
  const Order kOrders[] = {
      {"core:app", {"allow-version", "allow-name", "allow-shell-version"}, "allow-supports-multiple-windows"},
      {"core:event", {"allow-listen", "allow-unlisten"}, "allow-emit-to"},
      {"core:image", {"allow-new", "allow-from-bytes"}, "allow-size"},
      {"core:menu", {"allow-new", "allow-append", "allow-prepend"}, "allow-set-icon"},
      {"core:path", {"allow-resolve-directory", "allow-resolve"}, "allow-is-absolute"},
      {"core:tray", {"allow-new", "allow-get-by-id"}, "allow-set-show-menu-on-left-click"},
      {"core:webview", {"allow-get-all-webviews", "allow-webview-position"}, "allow-internal-toggle-devtools"},
      {"core:window", {"allow-get-all-windows", "allow-scale-factor"}, "allow-internal-toggle-maximize"},
  };
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.key);
    std::vector<std::string> members = members_of(o.key);
    ASSERT_GE(members.size(), o.first.size());
    for (std::size_t i = 0; i < o.first.size(); ++i) EXPECT_EQ(members[i], o.first[i]);
    EXPECT_EQ(members.back(), o.last);
    // A false is_sorted shows that each default set keeps its given order rather than the sorted
    // order the permission maps use.
    EXPECT_FALSE(std::is_sorted(members.begin(), members.end()));
  }
  // The window set holds every "is_" command and nothing that sets or acts.
  std::vector<std::string> window = members_of("core:window");
  EXPECT_EQ(std::count_if(window.begin(), window.end(), [](const std::string& m) { return m.starts_with("allow-is-"); }), 12);
  EXPECT_EQ(std::count_if(window.begin(), window.end(), [](const std::string& m) { return m.starts_with("allow-set-"); }), 0);
}

TEST(PermissionCatalog, EachIdentifierNamesOnlyItsOwnCommand) {
  struct Named {
    std::string_view key;
    std::string_view identifier;
    std::string_view command;  // empty: the identifier does not exist
  };
  constexpr Named kNamed[] = {
      {"core:image", "allow-new", "new"},
      {"core:menu", "allow-new", "new"},
      {"core:tray", "allow-new", "new"},
      {"core:resources", "allow-close", "close"},
      {"core:window", "allow-close", "close"},
      {"core:menu", "allow-remove", "remove"},
      {"core:menu", "allow-remove-at", "remove_at"},
      {"core:path", "allow-resolve", "resolve"},
      {"core:path", "allow-resolve-directory", "resolve_directory"},
      {"core:menu", "allow-text", "text"},
      {"core:menu", "allow-set-text", "set_text"},
      {"core:menu", "allow-set-icon", "set_icon"},
      {"core:tray", "allow-set-icon", "set_icon"},
      {"core:tray", "allow-set-icon-as-template", "set_icon_as_template"},
      {"core:tray", "allow-set-icon-with-as-template", "set_icon_with_as_template"},
      {"core:webview", "allow-create-webview", "create_webview"},
      {"core:webview", "allow-create-webview-window", "create_webview_window"},
      {"core:webview", "allow-webview-position", "webview_position"},
      {"core:webview", "allow-set-webview-position", "set_webview_position"},
      {"core:window", "allow-set-size", "set_size"},
      {"core:window", "allow-set-size-constraints", "set_size_constraints"},
      {"core:window", "allow-toggle-maximize", "toggle_maximize"},
      {"core:window", "allow-internal-toggle-maximize", "internal_toggle_maximize"},
      {"core:window", "allow-theme", "theme"},
      {"core:window", "allow-set-theme", "set_theme"},
      {"core:app", "allow-fetch-data-store-identifiers", "fetch_data_store_identifiers"},
      {"core:app", "allow-version", "version"},
      {"core:event", "allow-emit-to", "emit_to"},
      {"log", "allow-log", "log"},
      // Written with an underscore where the kebab-case name has a hyphen: nothing.
      {"core:menu", "allow-remove_at", ""},
      {"core:tray", "allow-get_by_id", ""},
      {"core:window", "allow-set_size", ""},
      {"core:app", "allow-shell_version", ""},
      // A group's permission is not another group's.
      {"core:image", "allow-close", ""},
      {"core:window", "allow-print", ""},
  };
  // An empty command marks an identifier that must be absent. find compares whole strings, so
  // "allow-remove_at" misses even though "allow-remove-at" exists.
  for (const Named& n : kNamed) {
    SCOPED_TRACE(testing::Message() << n.key << " " << n.identifier);
    const auto& permissions = catalog().at(std::string(n.key)).permissions;
    auto it = permissions.find(n.identifier);
    if (n.command.empty()) {
      EXPECT_EQ(it, permissions.end());
      continue;
    }
    ASSERT_NE(it, permissions.end());
    // Each allow holds exactly one command, so "allow-remove" does not also cover remove_at, and
    // "allow-set-icon" does not cover set_icon_as_template.
    EXPECT_EQ(it->second.allowed_commands, std::vector<std::string>{std::string(n.command)});
    EXPECT_TRUE(it->second.denied_commands.empty());
  }
  // A deny permission carries its command only in denied_commands and leaves allowed_commands
  // empty.
  const auto& popup = catalog().at("core:menu").permissions.at("deny-popup");
  EXPECT_TRUE(popup.allowed_commands.empty());
  EXPECT_EQ(popup.denied_commands, std::vector<std::string>{"popup"});
}

}  // namespace
}  // namespace nurt::context
