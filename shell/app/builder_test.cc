/*
 * Checks a new builder's starting values, how replacing the setup hook treats the old hook's
 * captures, and that each builder draws a key of its own.
 */
#include "shell/app/builder.h"

#include <gtest/gtest.h>

#include "shell/bridge/command_registry.h"

namespace nurt::shell {
namespace {

using HookPointer = Status (*)(Application&);

Status other_hook(Application&) { return Error("Test", "other"); }

TEST(Builder, ANewBuilderHoldsTheDefaultsAndAKey) {
  Builder builder = default_builder();
  EXPECT_EQ(builder.invoke_key().text().size(), InvokeKey::kTextLength);
  // `target<HookPointer>()` is non-null only when the slot stores a plain function pointer, so
  // this expects the default hook to be stored as a pointer to `default_setup_hook`, not wrapped
  // in a lambda.
  ASSERT_NE(builder.setup().target<HookPointer>(), nullptr);
  EXPECT_EQ(*builder.setup().target<HookPointer>(), &default_setup_hook);
  using OwnPointer = std::optional<Result<nlohmann::json>> (*)(std::string_view, const nlohmann::json&, InvokeContext&);
  ASSERT_NE(builder.own_commands().target<OwnPointer>(), nullptr);
  EXPECT_EQ(*builder.own_commands().target<OwnPointer>(), &no_own_commands);
}

TEST(Builder, ReplacingTheHookReleasesTheOldOneAndKeepsTheKey) {
  Builder builder = default_builder();
  std::string key(builder.invoke_key().text());
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  builder.set_setup([token](Application&) -> Status { return Ok{}; });
  // From here on, the copy captured by the lambda in the setup slot is the only owner of the
  // token, so `watch` expires exactly when that hook is released.
  token.reset();
  EXPECT_FALSE(watch.expired());
  builder.set_setup(&other_hook);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(*builder.setup().target<HookPointer>(), &other_hook);
  EXPECT_EQ(builder.invoke_key().text(), key);
}

TEST(Builder, EveryBuilderHasItsOwnKey) {
  // Two separate builders are each expected to generate a different key text.
  EXPECT_NE(default_builder().invoke_key().text(), default_builder().invoke_key().text());
}

}  // namespace
}  // namespace nurt::shell
