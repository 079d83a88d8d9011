/*
 * Checks that a second group named "app" fails with kind PluginInitialization and leaves only the
 * first group registered.
 */
#include "shell/bridge/command_registry.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

TEST(CommandRegistry, ASecondGroupOfTheSameNameFailsToInitialise) {
  CommandRegistry registry;
  ASSERT_TRUE(registry.register_group(CommandGroup("app")).ok());
  Status again = registry.register_group(CommandGroup("app"));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().kind(), "PluginInitialization");
  EXPECT_EQ(registry.group_names().size(), 1u);
}

}  // namespace
}  // namespace nurt::shell
