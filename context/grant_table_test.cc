/*
 * Checks build_grant_table against the permission catalogue and against the command authority of
 * the application context. reached_by_core derives, from the catalogue's "core" default set, every
 * "plugin:group|command" key the grant table must hold. The tests compare those keys with the
 * table, its key order, its per-group counts and its single grant per key. authority() builds one
 * context from the embedded asset table and keeps it. The remaining tests call its check with
 * varied window labels, webview labels and page origins to show which calls pass and what error
 * text the refusals carry.
 */
#include "context/grant_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "context/permission_catalog.h"

namespace nurt::context {
namespace {

// The function-local static builds the context on the first call only, so every test reads the
// same authority and pays for building it once.
const shell::CommandAuthority& authority() {
  static const shell::ApplicationContext context = create_application_context(embedded_asset_table());
  return context.command_authority;
}

// Keys come out in the table's iteration order, which the later front, back and adjacency checks
// depend on.
std::vector<std::string> keys_of(const shell::CommandGrantTable& table) {
  std::vector<std::string> keys;
  for (const auto& [key, grants] : table) keys.push_back(key);
  return keys;
}

// The grant keys the catalogue's "core" entry reaches: its default set names group default
// sets, whose members are allow permissions, each of one command of its group.
std::set<std::string> reached_by_core(const shell::PluginPermissionCatalog& catalog) {
  std::set<std::string> keys;
  for (const std::string& member : catalog.at("core").default_set->members) {
    // A member reads like "core:app:default". rfind splits it at the last colon, giving the entry
    // key "core:app" and the set name "default", and substr(5) then drops "core:" to leave the
    // group "app".
    const std::size_t set_colon = member.rfind(':');
    const std::string entry_key = member.substr(0, set_colon);
    EXPECT_EQ(member.substr(set_colon + 1), "default");
    EXPECT_TRUE(entry_key.starts_with("core:")) << member;
    const std::string group = entry_key.substr(5);
    const shell::CommandGroupManifest& entry = catalog.at(entry_key);
    for (const std::string& permission : entry.default_set->members) {
      // Only allow permissions named in the group's default set contribute. Each allowed command
      // becomes one key, and the std::set drops any repeat.
      for (const std::string& command : entry.permissions.at(permission).allowed_commands) {
        keys.insert("plugin:" + group + "|" + command);
      }
    }
  }
  return keys;
}

TEST(GrantTable, HoldsExactlyWhatTheCoreEntryReaches) {
  const shell::PluginPermissionCatalog catalog = build_permission_catalog();
  const std::set<std::string> reached = reached_by_core(catalog);
  const std::vector<std::string> keys = keys_of(build_grant_table());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), reached);
  // 92 is the sum of the per-group counts in the next test: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28.
  EXPECT_EQ(reached.size(), 92u);
  // The log entry exists but yields no grant.
  EXPECT_TRUE(catalog.contains("log"));
  // The core default set does not name the log entry's set, so no key may start with the log group
  // even though the entry exists.
  for (const std::string& key : keys) EXPECT_FALSE(key.starts_with("plugin:log|")) << key;
}

TEST(GrantTable, KeysRunFromBundleTypeToTitleEachWithOneLocalMainGrant) {
  const shell::CommandGrantTable table = build_grant_table();
  const std::vector<std::string> keys = keys_of(table);
  ASSERT_EQ(keys.size(), 92u);
  EXPECT_EQ(keys.front(), "plugin:app|bundle_type");
  EXPECT_EQ(keys.back(), "plugin:window|title");

  // The expected grant has local execution, one window pattern parsed from "main", no webview
  // patterns and no scope key. The dereference expects "main" to parse.
  const shell::CommandGrant expected{shell::LocalExecution{}, {*shell::GlobPattern::parse("main")}, {}, std::nullopt};
  for (const auto& [key, grants] : table) {
    SCOPED_TRACE(key);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0], expected);
    EXPECT_EQ(grants[0].window_patterns[0].text(), "main");
  }

  auto length = [](const std::string& a, const std::string& b) { return a.size() < b.size(); };
  const std::size_t shortest = std::min_element(keys.begin(), keys.end(), length)->size();
  const std::size_t longest = std::max_element(keys.begin(), keys.end(), length)->size();
  // The shortest keys are 7 ("plugin:") + 4 ("app|") + 4 ("name") = 15 bytes. The longest is 7 + 5
  // ("menu|") + 29 = 41.
  EXPECT_EQ(shortest, 15u);
  EXPECT_EQ(longest, 41u);
  std::vector<std::string> shortest_keys, longest_keys;
  for (const std::string& k : keys) {
    if (k.size() == shortest) shortest_keys.push_back(k);
    if (k.size() == longest) longest_keys.push_back(k);
  }
  EXPECT_EQ(shortest_keys, (std::vector<std::string>{"plugin:app|name", "plugin:menu|get", "plugin:menu|new",
                                                      "plugin:tray|new"}));
  EXPECT_EQ(longest_keys, std::vector<std::string>{"plugin:menu|set_as_windows_menu_for_nsapp"});

  auto position = [&](std::string_view k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
  // Each pair must be adjacent, which pins down the byte order. "set_as_window_menu" precedes
  // "set_as_windows_..." because '_' is less than 's'. "internal_..." precedes "is_..." because
  // 'n' is less than 's'. shell_version falls between remove_listener and
  // supports_multiple_windows.
  const std::pair<std::string_view, std::string_view> kBefore[] = {
      {"plugin:menu|set_as_window_menu", "plugin:menu|set_as_windows_menu_for_nsapp"},
      {"plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top"},
      {"plugin:app|remove_listener", "plugin:app|shell_version"},
      {"plugin:app|shell_version", "plugin:app|supports_multiple_windows"},
  };
  for (const auto& [a, b] : kBefore) EXPECT_EQ(position(a) + 1, position(b)) << a << " then " << b;

  struct PerGroup {
    std::string_view group;
    long count;
  };
  // The counts add up to 92. A key belongs to a group by its "plugin:group|" prefix, and the
  // trailing '|' keeps one group name from matching a longer one that starts the same way.
  constexpr PerGroup kPerGroup[] = {{"app", 8},  {"event", 4}, {"image", 5},    {"menu", 22},  {"path", 8},
                                    {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 28}};
  for (const PerGroup& g : kPerGroup) {
    std::string prefix = "plugin:" + std::string(g.group) + "|";
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [&](const std::string& k) { return k.starts_with(prefix); }),
              g.count)
        << g.group;
  }
}

// The authority holds, compared by value, the same catalogue and grant table the builders return,
// and no denials, scopes or cached scopes.
TEST(CommandAuthorityOfTheContext, HoldsTheCatalogueTheGrantsAndEmptyTables) {
  const shell::CommandAuthority& a = authority();
  EXPECT_EQ(a.catalog(), build_permission_catalog());
  EXPECT_EQ(a.granted(), build_grant_table());
  EXPECT_TRUE(a.denied().empty());
  EXPECT_TRUE(a.command_scopes().empty());
  EXPECT_TRUE(a.global_scopes().empty());
  EXPECT_FALSE(a.checks_own_commands());
  EXPECT_TRUE(a.command_scope_cache().empty());
}

const shell::PageOrigin kRemoteAccountPage = shell::PageOrigin::remote("https://nurt.app/account");

TEST(CommandAuthorityOfTheContext, EveryGrantServesLocalMainAndNothingElse) {
  const shell::CommandAuthority& a = authority();
  for (const auto& [key, grants] : a.granted()) {
    SCOPED_TRACE(key);
    // The second argument is the window label and the third the webview label; the next call
    // varies only the third.
    EXPECT_TRUE(a.check(key, "main", "main", shell::PageOrigin::local()).ok());
    // The webview's label plays no part: the grants have no webview patterns.
    EXPECT_TRUE(a.check(key, "main", "anything", shell::PageOrigin::local()).ok());
    // A remote origin fails even when its address looks local, because every grant admits local
    // execution only. The refusal text has the form "Command <key> not allowed by ACL".
    for (const shell::PageOrigin& origin : {kRemoteAccountPage, shell::PageOrigin::remote("local://localhost/")}) {
      Status remote = a.check(key, "main", "main", origin);
      ASSERT_FALSE(remote.ok());
      EXPECT_EQ(remote.error().message(), "Command " + key + " not allowed by ACL");
    }
    // Window labels must equal "main" exactly: other letter case, a trailing space, a shorter
    // prefix, an added suffix and the empty label all fail.
    for (std::string_view label : {"Main", "MAIN", "main ", "mai", "main2", ""}) {
      EXPECT_FALSE(a.check(key, label, label, shell::PageOrigin::local()).ok()) << '"' << label << '"';
    }
  }
}

TEST(CommandAuthorityOfTheContext, CommandsWithoutAGrantAreRefusedWithTheAclText) {
  const shell::CommandAuthority& a = authority();
  // The misses cover commands of granted groups that have no grant, the log group, a hyphenated
  // spelling of shell_version, a bare group, an empty key and a command without a group. Each gets
  // kind "NotAllowed" and the same message form a remote origin gets.
  constexpr std::string_view kUngranted[] = {
      "plugin:window|set_title", "plugin:window|close",   "plugin:window|destroy",  "plugin:window|start_dragging",
      "plugin:window|maximize",  "plugin:webview|print",  "plugin:webview|create_webview",
      "plugin:webview|set_webview_zoom", "plugin:app|app_hide", "plugin:app|set_app_theme",
      "plugin:log|log",          "plugin:app|shell-version", "plugin:window",       "",
      "version",
  };
  for (std::string_view command : kUngranted) {
    Status s = a.check(command, "main", "main", shell::PageOrigin::local());
    ASSERT_FALSE(s.ok()) << command;
    EXPECT_EQ(s.error().kind(), "NotAllowed");
    EXPECT_EQ(s.error().message(), "Command " + std::string(command) + " not allowed by ACL");
  }
}

TEST(CommandAuthorityOfTheContext, TheSeventeenUnservedGrantsPassTheCheck) {
  // Nothing serves the tray group, and these five are unknown to their groups: the check
  // lets them through, and the dispatch refuses them later.
  constexpr std::string_view kUnserved[] = {
      "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
      "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu",
      "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
      "plugin:tray|set_tooltip", "plugin:tray|set_visible",
      "plugin:app|register_listener", "plugin:app|remove_listener", "plugin:webview|internal_toggle_devtools",
      "plugin:window|activity_name", "plugin:window|scene_identifier",
  };
  // Twelve tray commands plus five others. The count keeps the list from shrinking unnoticed.
  EXPECT_EQ(std::size(kUnserved), 17u);
  for (std::string_view command : kUnserved) {
    EXPECT_TRUE(authority().check(command, "main", "main", shell::PageOrigin::local()).ok()) << command;
  }
}

}  // namespace
}  // namespace nurt::context
