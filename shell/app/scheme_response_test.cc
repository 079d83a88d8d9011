// What the two schemes answer, as the records the backend copies onto the engine's responses.
#include "shell/bridge/scheme_response.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/bridge/bridge_answer.h"
#include "shell/bridge/local_origin.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"

namespace nurt::shell {
namespace {

using Headers = std::vector<std::pair<std::string_view, std::string_view>>;
using Kind = SchemeResponse::Kind;

const Headers kBridgeHeaders = {{"Access-Control-Allow-Origin", "*"}, {"Cache-Control", "no-store"}};
constexpr std::string_view kRefusalType = "text/plain; charset=utf-8";

struct Expected {
  Kind kind;
  int status;
  std::string_view content_type;
  Headers headers;
  std::string body;
};

void expect_response(const SchemeResponse& got, const Expected& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.content_type, want.content_type);
  Headers headers;
  for (const ResponseHeader& h : got.headers) headers.emplace_back(h.name.view(), h.value.view());
  EXPECT_EQ(headers, want.headers);
  EXPECT_EQ(got.body, want.body);
}

TEST(BridgeAnswer, EveryOutcomeBecomesTheResponseThePageReads) {
  struct Case {
    const char* what;
    BridgeOutcome outcome;
    Expected expected;
  };
  const Case cases[] = {
      {"a string", BridgeOutcome::answer("NURT"), {Kind::respond, 200, "application/json", kBridgeHeaders, "\"NURT\""}},
      {"an object, compact, keys in order",
       BridgeOutcome::answer({{"b", 1}, {"a", {true, nullptr, 0.5}}}),
       {Kind::respond, 200, "application/json", kBridgeHeaders, R"({"a":[true,null,0.5],"b":1})"}},
      {"text outside ASCII stays UTF-8", BridgeOutcome::answer("\xC3\xA9 \xE2\x9C\x93\n"),
       {Kind::respond, 200, "application/json", kBridgeHeaders, "\"\xC3\xA9 \xE2\x9C\x93\\n\""}},
      {"bytes that are not UTF-8 become U+FFFD", BridgeOutcome::answer({{"k\xFF", "a\xC3"}}),
       {Kind::respond, 200, "application/json", kBridgeHeaders, "{\"k\xEF\xBF\xBD\":\"a\xEF\xBF\xBD\"}"}},
      {"null", BridgeOutcome::answer(nullptr), {Kind::respond, 200, "application/json", kBridgeHeaders, "null"}},
      {"a refusal", BridgeOutcome::refuse("Command hello not found"),
       {Kind::respond, 400, kRefusalType, kBridgeHeaders, "Command hello not found"}},
      {"a refusal's text as it is", BridgeOutcome::refuse("plugin \xFF not found"),
       {Kind::respond, 400, kRefusalType, kBridgeHeaders, "plugin \xFF not found"}},
      {"no answer", BridgeOutcome::none(), {Kind::no_answer, 0, "", {}, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_response(bridge_response(c.outcome), c.expected);
  }
  SCOPED_TRACE("a body that could not be read");
  expect_response(unreadable_bridge_body(),
                  {Kind::respond, 400, kRefusalType, kBridgeHeaders, "invalid bridge request: the body could not be read"});
}

TEST(LocalAnswer, AnAssetWithItsTypeOrNotFoundAndNoOtherHeader) {
  using Files = std::map<std::string, std::string, std::less<>>;
  const testing::MemoryAssets site(Files{{"/index.html", "<p>index</p>"}, {"/app.js", "go()"}, {"/logo.png", {"\x89PNG\0\x01", 6}}});
  const testing::MemoryAssets no_index(Files{{"/app.js", "go()"}});
  struct Case {
    const AssetProvider& assets;
    std::string_view host;
    std::string_view path;
    Expected expected;
  };
  const Case cases[] = {
      {site, "localhost", "/index.html", {Kind::respond, 200, "text/html; charset=utf-8", {}, "<p>index</p>"}},
      {site, "localhost", "/app.js", {Kind::respond, 200, "text/javascript; charset=utf-8", {}, "go()"}},
      {site, "localhost", "/logo.png", {Kind::respond, 200, "image/png", {}, {"\x89PNG\0\x01", 6}}},
      {site, "localhost", "/no/such/page", {Kind::respond, 200, "text/html; charset=utf-8", {}, "<p>index</p>"}},
      {site, "otherhost", "/index.html", {Kind::respond, 404, kRefusalType, {}, "not found"}},
      {no_index, "localhost", "/missing", {Kind::respond, 404, kRefusalType, {}, "not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + std::string(c.path));
    expect_response(serve_local_request(c.assets, c.host, c.path), c.expected);
  }
}

TEST(SchemeAnswers, TheApplicationHandsTheBackendTheWholeResponse) {
  runtime::record_main_thread();
  auto backend = std::make_unique<testing::FakeBackend>();
  testing::FakeBackend* fake = backend.get();
  Result<std::unique_ptr<Application>> app =
      Application::build(std::move(backend), default_builder(), testing::make_test_context().context);
  ASSERT_TRUE(app.ok());
  BackendDelegate& d = *fake->delegate;
  auto request = [&](const std::string& key) {
    return nlohmann::json{{"cmd", "plugin:app|name"}, {"key", key}}.dump();
  };

  const std::string good = request(std::string((*app)->invoke_key().text()));
  expect_response(d.on_bridge_request({good, "local://localhost", "main", "main", "POST", "localhost", "/invoke"}),
                  {Kind::respond, 200, "application/json", kBridgeHeaders, "\"Test\""});
  expect_response(d.on_bridge_request({good, "https://nurt.example", "main", "main", "POST", "localhost", "/invoke"}),
                  {Kind::respond, 400, kRefusalType, kBridgeHeaders, "Command plugin:app|name not allowed by ACL"});
  const std::string forged = request("0123456789abcdefghij");
  ::testing::internal::CaptureStderr();
  SchemeResponse dropped = d.on_bridge_request({forged, "local://localhost", "main", "main", "POST", "localhost", "/invoke"});
  (void)::testing::internal::GetCapturedStderr();
  expect_response(dropped, {Kind::no_answer, 0, "", {}, ""});

  expect_response(d.on_local_request("localhost", "/app.js"),
                  {Kind::respond, 200, "text/javascript; charset=utf-8", {}, "console.log(1)"});
}

}  // namespace
}  // namespace nurt::shell
