// The application hands the backend the responses the bridge and the local origin make, whole.
#include "shell/bridge/scheme_response.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/bridge/testing/expected_response.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"

namespace nurt::shell {
namespace {

using Kind = SchemeResponse::Kind;
using testing::expect_response;
using testing::kBridgeHeaders;
using testing::kRefusalType;

TEST(SchemeAnswers, TheApplicationHandsTheBackendTheWholeResponse) {
  runtime::record_main_thread();
  auto backend = std::make_unique<testing::FakeBackend>();
  // Kept before the backend is moved into build, so the test can still reach the delegate the
  // application sets on it.
  testing::FakeBackend* fake = backend.get();
  Result<std::unique_ptr<Application>> app =
      Application::build(std::move(backend), default_builder(), testing::make_test_context().context);
  ASSERT_TRUE(app.ok());
  // The delegate the application set on the fake backend while being built; the test drives it as
  // the backend would.
  BackendDelegate& d = *fake->delegate;
  auto request = [&](const std::string& key) {
    return nlohmann::json{{"cmd", "plugin:app|name"}, {"key", key}}.dump();
  };

  // Carries the application's own invoke key, so only the origin decides the two outcomes below.
  const std::string good = request(std::string((*app)->invoke_key().text()));
  expect_response(d.on_bridge_request({good, "local://localhost", "main", "main", "POST", "localhost", "/invoke"}),
                  {Kind::respond, 200, "application/json", kBridgeHeaders, "\"Test\""});
  // The same valid key from an https origin is refused with 400 and the ACL text instead of being
  // answered.
  expect_response(d.on_bridge_request({good, "https://nurt.example", "main", "main", "POST", "localhost", "/invoke"}),
                  {Kind::respond, 400, kRefusalType, kBridgeHeaders, "Command plugin:app|name not allowed by ACL"});
  const std::string forged = request("0123456789abcdefghij");
  ::testing::internal::CaptureStderr();
  // Stderr is captured and discarded so this call's output stays out of the test log.
  SchemeResponse dropped = d.on_bridge_request({forged, "local://localhost", "main", "main", "POST", "localhost", "/invoke"});
  (void)::testing::internal::GetCapturedStderr();
  // A forged key gets no answer at all: kind no_answer, status 0, empty body.
  expect_response(dropped, {Kind::no_answer, 0, "", {}, ""});

  expect_response(d.on_local_request("localhost", "/app.js"),
                  {Kind::respond, 200, "text/javascript; charset=utf-8", {}, "console.log(1)"});
}

}  // namespace
}  // namespace nurt::shell
