/*
 * Tests parse_bridge_request on a well-formed body and on the defaults for absent fields. It also
 * checks a table of malformed bodies against their exact refusals, the depth and size limits at
 * their edges, and that refusals never echo a secret from the body.
 */
#include "shell/bridge/bridge_request.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

TEST(BridgeRequest, ParsesAWellFormedBody) {
  // The non-ASCII string in the payload shows that valid UTF-8 passes and is kept.
  auto r = parse_bridge_request(R"({"cmd":"plugin:app|name","payload":{"a":[1,"é"]},"key":"k"})");
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->command, "plugin:app|name");
  EXPECT_EQ(r->payload, nlohmann::json::parse(R"({"a":[1,"é"]})"));
  EXPECT_EQ(r->key, "k");
}

TEST(BridgeRequest, AbsentPayloadIsAnEmptyObjectAndAbsentKeyIsKeptAbsent) {
  auto r = parse_bridge_request(R"({"cmd":"hello"})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->payload, nlohmann::json::object());
  EXPECT_FALSE(r->key.has_value());
}

struct Refused {
  const char* name;
  std::string body;
  const char* refusal;
};

// The root object starts at depth 0 and payload at depth 1, so the k-th array starts at depth k+1.
// For example, nested(3) puts its innermost array at depth 4.
std::string nested(int depth) { return R"({"cmd":"c","payload":{"x":)" + std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']') + "}}"; }

TEST(BridgeRequest, RefusesMalformedBodies) {
  const Refused cases[] = {
      {"empty", "", "invalid bridge request: the body is not valid JSON"},
      {"not json", "cmd=plugin:app|name", "invalid bridge request: the body is not valid JSON"},
      {"trailing garbage", R"({"cmd":"c"} x)", "invalid bridge request: the body is not valid JSON"},
      {"array", R"(["cmd"])", "invalid bridge request: the body is not a JSON object"},
      {"string", R"("cmd")", "invalid bridge request: the body is not a JSON object"},
      {"invalid utf-8 in a string", "{\"cmd\":\"\xff\xfe\"}", "invalid bridge request: the body is not valid UTF-8"},
      {"overlong utf-8", "{\"cmd\":\"\xc0\xaf\"}", "invalid bridge request: the body is not valid UTF-8"},
      {"lone surrogate escape", R"({"cmd":"\ud800"})", "invalid bridge request: the body is not valid JSON"},
      {"missing cmd", R"({"payload":{}})", "invalid bridge request: field cmd is missing"},
      {"cmd a number", R"({"cmd":7})", "invalid bridge request: field cmd must be a non-empty string"},
      {"cmd empty", R"({"cmd":""})", "invalid bridge request: field cmd must be a non-empty string"},
      {"cmd null", R"({"cmd":null})", "invalid bridge request: field cmd must be a non-empty string"},
      {"payload an array", R"({"cmd":"c","payload":[1]})", "invalid bridge request: field payload must be an object"},
      {"payload a string", R"({"cmd":"c","payload":"x"})", "invalid bridge request: field payload must be an object"},
      {"key a number", R"({"cmd":"c","key":12})", "invalid bridge request: field key must be a string"},
      {"unknown field", R"({"cmd":"c","callback":1})", "invalid bridge request: the body has a field other than cmd, payload and key"},
      {"too deep", nested(1000), "invalid bridge request: the body nests deeper than 64 levels"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = parse_bridge_request(c.body);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), "InvalidRequest");
    EXPECT_EQ(r.error().message(), c.refusal);
  }
}

// nested(62) puts its innermost array at depth 63, under the cap, while nested(63) reaches 64 and
// is refused.
TEST(BridgeRequest, NestingUpToTheLimitIsAccepted) {
  EXPECT_TRUE(parse_bridge_request(nested(kMaxBridgeJsonDepth - 2)).ok());
  EXPECT_FALSE(parse_bridge_request(nested(kMaxBridgeJsonDepth - 1)).ok());
}

TEST(BridgeRequest, RefusesBodiesOverTheLimitWithoutParsingThem) {
  // The prefix, the filler and the three closing bytes add up to exactly kMaxBridgeBodyBytes. That
  // is the largest body accepted, since the size check is strictly greater-than.
  std::string at_limit = R"({"cmd":"c","payload":{"s":")";
  at_limit += std::string(kMaxBridgeBodyBytes - at_limit.size() - 3, 'a');
  at_limit += "\"}}";
  ASSERT_EQ(at_limit.size(), kMaxBridgeBodyBytes);
  EXPECT_TRUE(parse_bridge_request(at_limit).ok());

  // Ten MiB of '[' would also break the depth cap, so the size message shows the size check runs
  // first; 4194304 is 4 * 1024 * 1024.
  std::string ten_mib(10 * 1024 * 1024, '[');
  auto r = parse_bridge_request(ten_mib);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "invalid bridge request: the body is larger than 4194304 bytes");
}

TEST(BridgeRequest, RefusalsNeverQuoteTheBody) {
  const std::string secret = "Zq8#k!secretKEY000001";
  // Each body holds the secret and fails a different way: an unknown field after the key, a syntax
  // error after the secret command, and invalid UTF-8 after the key.
  for (const std::string& body : {R"({"cmd":"c","key":")" + secret + R"(","x":1})", R"({"cmd":")" + secret + R"(" ,,})",
                                  "{\"key\":\"" + secret + "\",\"cmd\":\"\xff\"}"}) {
    auto r = parse_bridge_request(body);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message().find(secret), std::string::npos) << r.error().message();
  }
}

}  // namespace
}  // namespace nurt::shell
