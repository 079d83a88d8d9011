#include "shell/permissions/command_authority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace nurt::shell {
namespace {

std::vector<GlobPattern> patterns(std::initializer_list<std::string_view> texts) {
  std::vector<GlobPattern> out;
  for (std::string_view t : texts) out.push_back(*GlobPattern::parse(t));
  return out;
}

CommandGrant local_grant(std::initializer_list<std::string_view> windows,
                         std::initializer_list<std::string_view> webviews = {}) {
  return CommandGrant{LocalExecution{}, patterns(windows), patterns(webviews), std::nullopt};
}

CommandGrant remote_grant(std::string url_pattern, std::initializer_list<std::string_view> windows) {
  return CommandGrant{RemoteExecution{std::move(url_pattern)}, patterns(windows), {}, std::nullopt};
}

CommandAuthority authority_with(CommandGrantTable granted, CommandGrantTable denied = {}) {
  CommandAccessTables tables;
  tables.granted = std::move(granted);
  tables.denied = std::move(denied);
  return build_command_authority({}, std::move(tables));
}

std::string refusal(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

void expect_refused(const CommandAuthority& a, std::string_view command, std::string_view window,
                    std::string_view webview, const PageOrigin& origin) {
  Status s = a.check(command, window, webview, origin);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind(), "NotAllowed");
  EXPECT_EQ(s.error().message(), refusal(command));
  EXPECT_TRUE(a.find_matching_grants(command, window, webview, origin).empty());
}

TEST(CommandAuthority, ALocalGrantServesOnlyLocalPagesInItsWindow) {
  CommandGrantTable granted;
  granted["plugin:window|title"].push_back(local_grant({"main"}));
  CommandAuthority a = authority_with(std::move(granted));

  EXPECT_TRUE(a.check("plugin:window|title", "main", "main", PageOrigin::local()).ok());
  expect_refused(a, "plugin:window|title", "main", "main", PageOrigin::remote("https://nurt.app/account"));
  expect_refused(a, "plugin:window|title", "Main", "main", PageOrigin::local());
  expect_refused(a, "plugin:window|title", "main2", "main", PageOrigin::local());
  expect_refused(a, "plugin:window|set_title", "main", "main", PageOrigin::local());
}

TEST(CommandAuthority, EitherAWebviewPatternOrAWindowPatternSuffices) {
  CommandGrantTable granted;
  granted["plugin:webview|print"].push_back(local_grant({}, {"panel-*"}));
  granted["plugin:window|theme"].push_back(local_grant({"main"}, {"panel-*"}));
  CommandAuthority a = authority_with(std::move(granted));

  EXPECT_TRUE(a.check("plugin:webview|print", "other", "panel-1", PageOrigin::local()).ok());
  expect_refused(a, "plugin:webview|print", "main", "main", PageOrigin::local());
  EXPECT_TRUE(a.check("plugin:window|theme", "main", "x", PageOrigin::local()).ok());
  EXPECT_TRUE(a.check("plugin:window|theme", "x", "panel-2", PageOrigin::local()).ok());
  expect_refused(a, "plugin:window|theme", "x", "y", PageOrigin::local());
}

TEST(CommandAuthority, DenialsAreConsultedFirst) {
  CommandGrantTable granted;
  granted["plugin:window|close"].push_back(local_grant({"*"}));
  CommandGrantTable denied;
  denied["plugin:window|close"].push_back(local_grant({"settings"}));
  CommandAuthority a = authority_with(std::move(granted), std::move(denied));

  EXPECT_TRUE(a.check("plugin:window|close", "main", "main", PageOrigin::local()).ok());
  expect_refused(a, "plugin:window|close", "settings", "settings", PageOrigin::local());
}

TEST(CommandAuthority, RemoteGrantsMatchNoPageWithoutAUrlPatternMatcher) {
  CommandGrantTable granted;
  granted["plugin:app|version"].push_back(remote_grant("https://nurt.app/*", {"main"}));
  CommandAuthority a = authority_with(std::move(granted));

  expect_refused(a, "plugin:app|version", "main", "main", PageOrigin::remote("https://nurt.app/account"));
  expect_refused(a, "plugin:app|version", "main", "main", PageOrigin::local());
  const auto& kept = std::get<RemoteExecution>(a.granted().at("plugin:app|version")[0].execution_context);
  EXPECT_EQ(kept.url_pattern, "https://nurt.app/*");
}

TEST(CommandAuthority, ReturnsExactlyTheMatchingGrantsInTheirOrder) {
  CommandGrantTable granted;
  auto& list = granted["plugin:event|emit"];
  list.push_back(local_grant({"side"}));
  list.push_back(local_grant({"ma*"}));
  list.push_back(remote_grant("https://*", {"main"}));
  list.push_back(local_grant({"main"}));
  CommandAuthority a = authority_with(std::move(granted));

  auto found = a.find_matching_grants("plugin:event|emit", "main", "w", PageOrigin::local());
  const auto& stored = a.granted().at("plugin:event|emit");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &stored[1]);
  EXPECT_EQ(found[1], &stored[3]);
}

TEST(CommandAuthority, MalformedCommandNamesAreSimplyNotGranted) {
  CommandGrantTable granted;
  granted["plugin:window|title"].push_back(local_grant({"main"}));
  CommandAuthority a = authority_with(std::move(granted));

  const std::string cases[] = {
      "",
      "\xff\xfeplugin:window|title",
      "plugin:window|title\xc3",
      std::string(64 * 1024, 'x'),
      "plugin:window|title" + std::string(64 * 1024, 'x'),
      "plugin:window",
      "plugin:windowtitle",
      "plugin:",
      "|",
      std::string("plugin:window|title\0", 20),
      "plugin:window|title ",
      " plugin:window|title",
      "PLUGIN:window|title",
      "plugin:window|TITLE",
      "window|title",
      "title",
  };
  for (const std::string& command : cases) {
    SCOPED_TRACE(testing::Message() << "command of " << command.size() << " bytes");
    expect_refused(a, command, "main", "main", PageOrigin::local());
  }
  // Malformed labels and origins are not granted either.
  expect_refused(a, "plugin:window|title", "", "", PageOrigin::local());
  expect_refused(a, "plugin:window|title", "ma\xffin", "main", PageOrigin::local());
  expect_refused(a, "plugin:window|title", std::string(64 * 1024, 'm'), "main", PageOrigin::local());
  expect_refused(a, "plugin:window|title", "main", "main", PageOrigin::remote(""));
}

TEST(CommandAuthority, KeepsItsTablesAndSetsUpEmptyScopeCachesInKeyOrder) {
  PluginPermissionCatalog catalog;
  catalog["core:app"].default_set = NamedPermissionSet{"default", "", {"allow-version"}};
  CommandAccessTables tables;
  tables.granted["plugin:app|version"].push_back(local_grant({"main"}));
  tables.command_scopes[7] = ScopeEntry{{nlohmann::json("seven")}, {}};
  tables.command_scopes[2] = ScopeEntry{};
  tables.command_scopes[5] = ScopeEntry{{}, {nlohmann::json(5)}};
  tables.global_scopes["fs"] = ScopeEntry{{nlohmann::json("$HOME")}, {}};
  tables.checks_own_commands = true;

  const PluginPermissionCatalog catalog_copy = catalog;
  const CommandGrantTable granted_copy = tables.granted;
  const auto scopes_copy = tables.command_scopes;
  const auto global_copy = tables.global_scopes;
  CommandAuthority a = build_command_authority(std::move(catalog), std::move(tables));

  EXPECT_EQ(a.catalog(), catalog_copy);
  EXPECT_EQ(a.granted(), granted_copy);
  EXPECT_TRUE(a.denied().empty());
  EXPECT_EQ(a.command_scopes(), scopes_copy);
  EXPECT_EQ(a.global_scopes(), global_copy);
  EXPECT_TRUE(a.checks_own_commands());
  ASSERT_EQ(a.command_scope_cache().size(), 3u);
  EXPECT_EQ(a.command_scope_cache()[0].first, 2u);
  EXPECT_EQ(a.command_scope_cache()[1].first, 5u);
  EXPECT_EQ(a.command_scope_cache()[2].first, 7u);
  for (const auto& [key, store] : a.command_scope_cache()) EXPECT_TRUE(store.resolved.empty()) << key;
}

TEST(CommandAuthority, AnEmptyAuthorityGrantsNothingAndAMovedOneKeepsWorking) {
  CommandAuthority empty;
  expect_refused(empty, "plugin:window|title", "main", "main", PageOrigin::local());
  EXPECT_TRUE(empty.command_scope_cache().empty());
  EXPECT_FALSE(empty.checks_own_commands());

  CommandGrantTable granted;
  granted["plugin:window|title"].push_back(local_grant({"main"}));
  CommandAuthority original = authority_with(std::move(granted));
  CommandAuthority moved(std::move(original));
  EXPECT_TRUE(moved.check("plugin:window|title", "main", "main", PageOrigin::local()).ok());
  empty = std::move(moved);
  EXPECT_TRUE(empty.check("plugin:window|title", "main", "main", PageOrigin::local()).ok());
}

TEST(CommandAuthority, AnswersTheSameFromManyThreadsAtOnce) {
  CommandGrantTable granted;
  granted["plugin:window|title"].push_back(local_grant({"main"}));
  const CommandAuthority a = authority_with(std::move(granted));

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5000; ++i) {
        bool local = (i + t) % 2 == 0;
        Status s = a.check("plugin:window|title", "main", "main",
                           local ? PageOrigin::local() : PageOrigin::remote("https://nurt.app/account"));
        if (s.ok() != local) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace nurt::shell
