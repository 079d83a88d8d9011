/*
 * Checks that `application_builder` puts `setup_hook` in the setup slot and keeps the shell's
 * defaults for the invoke key and own commands. It also checks that `setup_hook`, run on an
 * application built over a fake backend, makes no backend calls and opens no window.
 */
#include "src/lib/run_application.h"

#include <gtest/gtest.h>

#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"
#include "src/lib/setup_hook.h"

namespace nurt {
namespace {

using HookPointer = Status (*)(shell::Application&);

TEST(RunApplication, TheBuilderHoldsSetupHookAndTheShellsOtherDefaults) {
  shell::Builder builder = application_builder();
  // `target` returns null unless the slot holds exactly this function-pointer type, so the
  // dereferences below need this to pass.
  ASSERT_NE(builder.setup().target<HookPointer>(), nullptr);
  EXPECT_EQ(*builder.setup().target<HookPointer>(), &setup_hook);
  EXPECT_NE(*builder.setup().target<HookPointer>(), &shell::default_setup_hook);
  EXPECT_EQ(builder.invoke_key().text().size(), shell::InvokeKey::kTextLength);
  using OwnPointer = std::optional<Result<nlohmann::json>> (*)(std::string_view, const nlohmann::json&, shell::InvokeContext&);
  ASSERT_NE(builder.own_commands().target<OwnPointer>(), nullptr);
  EXPECT_EQ(*builder.own_commands().target<OwnPointer>(), &shell::no_own_commands);
}

TEST(SetupHook, SucceedsAndLeavesTheApplicationAsItWas) {
  runtime::record_main_thread();
  auto backend = std::make_unique<shell::testing::FakeBackend>();
  shell::testing::FakeBackend& fake = *backend;
  auto app = shell::Application::build(std::move(backend), shell::default_builder(),
                                       shell::testing::make_test_context().context);
  ASSERT_TRUE(app.ok());
  // A copy of the backend's call log as building left it; the hook must add nothing to it.
  std::vector<std::string> calls = fake.calls;
  EXPECT_TRUE(setup_hook(**app).ok());
  EXPECT_EQ(fake.calls, calls);
  EXPECT_TRUE((*app)->window_labels().empty());
}

}  // namespace
}  // namespace nurt
