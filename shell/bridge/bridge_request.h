// A bridge request as the page's script sends it, parsed strictly from the body of the
// engine's request.
//
// The body is one JSON object with exactly these fields:
//   "cmd"     the command name, a non-empty string ("plugin:app|name", or an unprefixed name);
//   "payload" the command's arguments, an object (absent means {});
//   "key"     this run's invoke key, a string (absent is handled as a wrong key).
// Anything else is refused. Error messages never quote the body: it may hold the key.
//
//   Result<BridgeRequest> r = parse_bridge_request(body);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace nurt::shell {

// Large enough for any command argument a page has reason to send, small enough that a page
// firing many requests at once cannot make the shell hold gigabytes.
inline constexpr std::size_t kMaxBridgeBodyBytes = 4 * 1024 * 1024;
// JSON nesting deeper than this is refused before any handler walks it.
inline constexpr int kMaxBridgeJsonDepth = 64;

struct BridgeRequest {
  std::string command;
  nlohmann::json payload;  // always an object
  std::optional<std::string> key;
};

// Errors have the kind "InvalidRequest"; their message is the refusal the page receives.
Result<BridgeRequest> parse_bridge_request(std::string_view body);

}  // namespace nurt::shell
