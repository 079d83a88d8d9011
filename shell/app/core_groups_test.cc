/*
 * Registers the core groups over a fake backend and default state, then checks the registry's
 * group order and which app commands exist.
 */
#include "shell/app/core_groups.h"

#include <gtest/gtest.h>

#include "shell/bridge/command_registry.h"
#include "shell/testing/fake_backend.h"

namespace nurt::shell {
namespace {

TEST(CommandRegistry, RegistersTheCoreGroupsInOrderThenTheChannelGroup) {
  testing::FakeBackend backend;
  CommandState state;
  ChannelStore channels;
  ApplicationContext context;
  std::vector<std::string> windows;
  GroupEnvironment env{backend, state, channels, context, windows};
  BackendEvents events;
  CommandRegistry registry;
  ASSERT_TRUE(register_core_groups(registry, env, events).ok());
  std::vector<std::string_view> expected = {"path", "event", "window", "webview", "app",
                                            "resources", "image", "menu", "__channel__"};
  EXPECT_EQ(registry.group_names(), expected);
  // No tray group is registered, so a lookup of that name finds nothing; the bridge test expects
  // such a request to be refused with "plugin tray not found".
  EXPECT_EQ(registry.find("tray"), nullptr);
  ASSERT_NE(registry.find("app"), nullptr);
  for (const char* command : {"name", "version", "identifier"}) EXPECT_NE(registry.find("app")->find(command), nullptr) << command;
  // Only name, version and identifier are expected in the app group; `register_listener` is absent
  // from it.
  EXPECT_EQ(registry.find("app")->find("register_listener"), nullptr);
}

}  // namespace
}  // namespace nurt::shell
