// The application's road: the bridge in front of the groups the application registers, with
// its context's grants and a fake backend in place of the engine. What the road itself decides
// is tested beside the bridge.
#include "shell/bridge/bridge_road.h"

#include <gtest/gtest.h>

#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"

namespace nurt::shell {
namespace {

TEST(ApplicationRoad, GrantedCommandsReachTheApplicationsGroups) {
  runtime::record_main_thread();
  Result<std::unique_ptr<Application>> built =
      Application::build(std::make_unique<testing::FakeBackend>(), default_builder(), testing::make_test_context().context);
  ASSERT_TRUE(built.ok());
  const Application& app = **built;
  const std::string key(app.invoke_key().text());

  // Each command is granted to local pages in "main"; the answer or refusal is its group's.
  const std::pair<std::string_view, BridgeOutcome> cases[] = {
      {"plugin:app|name", BridgeOutcome::answer("Test")},
      {"plugin:app|version", BridgeOutcome::answer("1.2.3")},
      {"plugin:app|identifier", BridgeOutcome::answer("org.example.test")},
      {"plugin:app|register_listener", BridgeOutcome::refuse("Command register_listener not found")},
      {"plugin:tray|new", BridgeOutcome::refuse("plugin tray not found")},
      // The window group answers, here about a window that was never made.
      {"plugin:window|title", BridgeOutcome::refuse("window main not found")},
  };
  for (const auto& [command, expected] : cases) {
    SCOPED_TRACE(command);
    const std::string body = nlohmann::json{{"cmd", command}, {"payload", nlohmann::json::object()}, {"key", key}}.dump();
    BridgeOutcome got =
        handle_bridge_request(app.bridge_road(), {body, "local://localhost", "main", "main", "POST", "localhost", "/invoke"});
    ASSERT_EQ(got.kind, expected.kind) << got.refusal;
    EXPECT_EQ(got.value, expected.value);
    EXPECT_EQ(got.refusal, expected.refusal);
  }
}

}  // namespace
}  // namespace nurt::shell
