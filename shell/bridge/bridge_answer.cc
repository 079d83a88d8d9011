/*
 * Turns a bridge outcome into the response the engine copies. No answer stays none, a refusal
 * becomes 400 text, and a value becomes 200 JSON, each carrying the same any-origin, no-store
 * headers.
 */
#include "shell/bridge/bridge_answer.h"

namespace nurt::shell {
namespace {

constexpr ResponseHeader kBridgeHeaders[] = {
    {"Access-Control-Allow-Origin", "*"},
    {"Cache-Control", "no-store"},
};

SchemeResponse refusal(std::string text) {
  return SchemeResponse::respond(400, "text/plain; charset=utf-8", kBridgeHeaders, std::move(text));
}

}  // namespace

SchemeResponse bridge_response(BridgeOutcome outcome) {
  if (outcome.kind == BridgeOutcome::Kind::no_answer) return SchemeResponse::none();
  if (outcome.kind == BridgeOutcome::Kind::refusal) return refusal(std::move(outcome.refusal));
  // An indent of -1 gives compact output, and error_handler_t::replace writes U+FFFD for non-UTF-8
  // string bytes instead of throwing.
  return SchemeResponse::respond(200, "application/json", kBridgeHeaders,
                                 outcome.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SchemeResponse unreadable_bridge_body() { return refusal("invalid bridge request: the body could not be read"); }

}  // namespace nurt::shell
