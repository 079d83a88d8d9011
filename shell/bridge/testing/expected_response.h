// What a test expects of a scheme response, and the check that holds one up to it field by
// field, so that a failure names the field that differs. For the tests of the bridge and of
// what hands its responses on.
//
//   expect_response(bridge_response(BridgeOutcome::answer("NURT")),
//                   {SchemeResponse::Kind::respond, 200, "application/json", kBridgeHeaders, "\"NURT\""});
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/bridge/scheme_response.h"

namespace nurt::shell::testing {

using ExpectedHeaders = std::vector<std::pair<std::string_view, std::string_view>>;

// Every response of the bridge scheme carries these, answers and refusals alike.
inline const ExpectedHeaders kBridgeHeaders = {{"Access-Control-Allow-Origin", "*"}, {"Cache-Control", "no-store"}};
// The content type of a refusal's text, on either scheme.
inline constexpr std::string_view kRefusalType = "text/plain; charset=utf-8";

struct ExpectedResponse {
  SchemeResponse::Kind kind;
  int status;
  std::string_view content_type;
  ExpectedHeaders headers;
  std::string body;
};

void expect_response(const SchemeResponse& got, const ExpectedResponse& want);

}  // namespace nurt::shell::testing
