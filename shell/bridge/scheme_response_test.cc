// What the two schemes answer, as the records the backend copies onto the engine's responses.
#include "shell/bridge/scheme_response.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/assets/testing/memory_assets.h"
#include "shell/bridge/bridge_answer.h"
#include "shell/bridge/local_origin.h"
#include "shell/bridge/testing/expected_response.h"

namespace nurt::shell {
namespace {

using Kind = SchemeResponse::Kind;
using testing::expect_response;
using testing::ExpectedResponse;
using testing::kBridgeHeaders;
using testing::kRefusalType;

// Runs each kind of BridgeOutcome through bridge_response and checks the whole response, so a
// change to the status, type, headers or body of any one case shows up here.
TEST(BridgeAnswer, EveryOutcomeBecomesTheResponseThePageReads) {
  struct Case {
    const char* what;
    BridgeOutcome outcome;
    ExpectedResponse expected;
  };
  // Answers are compact JSON: the second case gives "b" first and gets "a" first back, and each
  // byte that is not UTF-8 becomes EF BF BD, the encoding of U+FFFD. Refusals are plain text with
  // status 400, passed on byte for byte.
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
  // Each case runs under its own trace, so a failure names the case it came from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_response(bridge_response(c.outcome), c.expected);
  }
  // A body the bridge could not read gets a 400 refusal, with the same two headers as every other
  // bridge response.
  SCOPED_TRACE("a body that could not be read");
  expect_response(unreadable_bridge_body(),
                  {Kind::respond, 400, kRefusalType, kBridgeHeaders, "invalid bridge request: the body could not be read"});
}

// Local responses carry no header beyond Content-Type, which follows the file's extension. A path
// with no asset is answered with index.html at 200, while a foreign host, or a site without
// index.html, gets 404.
TEST(LocalAnswer, AnAssetWithItsTypeOrNotFoundAndNoOtherHeader) {
  using Files = testing::MemoryAssets::Files;
  // The image literal holds a NUL byte, so its length, 6, is given; otherwise the literal would
  // end at the NUL.
  const testing::MemoryAssets site(Files{{"/index.html", "<p>index</p>"}, {"/app.js", "go()"}, {"/logo.png", {"\x89PNG\0\x01", 6}}});
  const testing::MemoryAssets no_index(Files{{"/app.js", "go()"}});
  struct Case {
    const AssetProvider& assets;
    std::string_view host;
    std::string_view path;
    ExpectedResponse expected;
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

}  // namespace
}  // namespace nurt::shell
