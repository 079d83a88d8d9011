/*
 * Parses a bridge body in a fixed order: the size limit, the UTF-8 check, a JSON parse with a
 * depth cap, then a walk over the top object's fields. Every failure is an InvalidRequest error
 * that names only the rule broken and never quotes the body.
 */
#include "shell/bridge/bridge_request.h"

#include <glib.h>

namespace nurt::shell {
namespace {

Error invalid(std::string_view why) { return Error("InvalidRequest", "invalid bridge request: " + std::string(why)); }

}  // namespace

Result<BridgeRequest> parse_bridge_request(std::string_view body) {
  // Checked first, so an oversized body costs no UTF-8 scan and no parse.
  if (body.size() > kMaxBridgeBodyBytes) {
    return invalid("the body is larger than " + std::to_string(kMaxBridgeBodyBytes) + " bytes");
  }
  if (g_utf8_validate_len(body.data(), body.size(), nullptr) == FALSE) {
    return invalid("the body is not valid UTF-8");
  }

  bool too_deep = false;
  // The parser calls this on each event with the current depth, and returning false discards that
  // element. An object or array starting at depth 64 or more sets the flag, which then stays set.
  auto depth_guard = [&too_deep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxBridgeJsonDepth) {
      too_deep = true;
    }
    // Past the limit nothing more is kept, so a deep body costs no memory for its tail.
    return !too_deep;
  };
  nlohmann::json parsed = nlohmann::json::parse(body, depth_guard, /*allow_exceptions=*/false);
  // This check comes before is_discarded because, once too_deep is set, every later event returns
  // false. That includes the end of the outer object, so the result comes back discarded and would
  // otherwise read as invalid JSON.
  if (too_deep) return invalid("the body nests deeper than " + std::to_string(kMaxBridgeJsonDepth) + " levels");
  if (parsed.is_discarded()) return invalid("the body is not valid JSON");
  if (!parsed.is_object()) return invalid("the body is not a JSON object");

  BridgeRequest request;
  bool has_command = false;
  bool has_payload = false;
  for (auto& [name, value] : parsed.items()) {
    if (name == "cmd") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return invalid("field cmd must be a non-empty string");
      }
      // The string is moved out of parsed, which is not read again.
      request.command = std::move(value.get_ref<std::string&>());
      has_command = true;
    } else if (name == "payload") {
      if (!value.is_object()) return invalid("field payload must be an object");
      request.payload = std::move(value);
      has_payload = true;
    } else if (name == "key") {
      if (!value.is_string()) return invalid("field key must be a string");
      request.key = std::move(value.get_ref<std::string&>());
    } else {
      return invalid("the body has a field other than cmd, payload and key");
    }
  }
  if (!has_command) return invalid("field cmd is missing");
  // An absent payload becomes {}, so payload is always an object; an absent key stays empty.
  if (!has_payload) request.payload = nlohmann::json::object();
  return request;
}

}  // namespace nurt::shell
