// The bridge request parser. Input: a request body as the engine hands it over.
//
// Beyond not crashing: only UTF-8 bodies parse; a parsed request has a non-empty command and
// an object payload, and written out again as JSON it parses back to the same request; and a
// refusal is an InvalidRequest whose text is one of the parser's fixed sentences, so that it
// can never quote the body, which may hold the invoke key.
#include <algorithm>
#include <array>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/bridge/bridge_request.h"

namespace {

using nurt::fuzz::require;
using nurt::shell::BridgeRequest;
using nurt::shell::parse_bridge_request;

bool is_fixed_refusal(const std::string& message) {
  static const std::array<std::string, 10> kRefusals = {
      "the body is larger than " + std::to_string(nurt::shell::kMaxBridgeBodyBytes) + " bytes",
      "the body is not valid UTF-8",
      "the body nests deeper than " + std::to_string(nurt::shell::kMaxBridgeJsonDepth) + " levels",
      "the body is not valid JSON",
      "the body is not a JSON object",
      "field cmd must be a non-empty string",
      "field payload must be an object",
      "field key must be a string",
      "the body has a field other than cmd, payload and key",
      "field cmd is missing",
  };
  return std::any_of(kRefusals.begin(), kRefusals.end(),
                     [&](const std::string& r) { return message == "invalid bridge request: " + r; });
}

bool same(const BridgeRequest& a, const BridgeRequest& b) {
  return a.command == b.command && a.payload == b.payload && a.key == b.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto request = parse_bridge_request(body);
  if (!request) {
    require(request.error().kind() == "InvalidRequest", "a refusal is an InvalidRequest");
    require(is_fixed_refusal(request.error().message()), "a refusal is one of the fixed sentences");
    return 0;
  }
  require(nurt::fuzz::is_well_formed_utf8(body), "only UTF-8 bodies parse");
  require(!request->command.empty(), "a parsed request has a command");
  require(request->payload.is_object(), "a parsed request's payload is an object");

  nlohmann::json again = {{"cmd", request->command}, {"payload", request->payload}};
  if (request->key) again["key"] = *request->key;
  // A handler may write its payload out; that must not throw for anything the parser let in.
  auto reparsed = parse_bridge_request(again.dump());
  require(reparsed.ok(), "a parsed request written out parses again");
  require(same(*reparsed, *request), "a parsed request written out parses to the same request");
  return 0;
}
