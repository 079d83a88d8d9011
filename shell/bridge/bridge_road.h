// The road of one command request from a page to its handler, as one pipeline:
// parse -> invoke key -> origin -> permission check -> dispatch.
//
//   BridgeOutcome out = handle_bridge_request(road, {body, origin, "main", "main", "POST", "localhost", "/invoke"});
//
// Every request ends in an answer, a refusal with a text the page may read, or, for a wrong
// invoke key, no answer at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/permissions/command_authority.h"
#include "shell/bridge/command_registry.h"
#include "shell/bridge/invoke_key.h"
#include "shell/bridge/raw_bridge_request.h"

namespace nurt::shell {

// The prefix of every command of a command group: "plugin:" + group + "|" + command.
inline constexpr std::string_view kPluginPrefix = "plugin:";

// The one address the page script posts to.
inline constexpr std::string_view kBridgePath = "/invoke";

struct BridgeOutcome {
  enum class Kind { answer, refusal, no_answer };
  Kind kind;
  nlohmann::json value;  // the answer
  std::string refusal;   // the refusal text

  static BridgeOutcome answer(nlohmann::json value) { return {Kind::answer, std::move(value), {}}; }
  static BridgeOutcome refuse(std::string text) { return {Kind::refusal, nullptr, std::move(text)}; }
  static BridgeOutcome none() { return {Kind::no_answer, nullptr, {}}; }
};

// What the road consults besides the request. Each part belongs to whoever runs the road and
// outlives it.
struct BridgeRoad {
  const InvokeKey& invoke_key;
  const CommandAuthority& authority;
  const CommandRegistry& registry;
  const OwnCommandHandler& own_commands;
};

// Runs the whole road for `raw`. Main thread only: handlers touch windows and web views.
BridgeOutcome handle_bridge_request(const BridgeRoad& road, const RawBridgeRequest& raw);

}  // namespace nurt::shell
