#include "shell/bridge/bridge_road.h"

#include "runtime/stderr.h"
#include "shell/bridge/bridge_request.h"
#include "shell/bridge/channel_store.h"
#include "shell/bridge/origins.h"

namespace nurt::shell {
namespace {

std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

BridgeOutcome from_result(Result<nlohmann::json> result) {
  if (!result) return BridgeOutcome::refuse(result.error().message());
  return BridgeOutcome::answer(std::move(result).value());
}

BridgeOutcome run_own_command(const BridgeRoad& road, const BridgeRequest& request, InvokeContext& call) {
  std::optional<Result<nlohmann::json>> handled = road.own_commands(request.command, request.payload, call);
  if (!handled) return BridgeOutcome::refuse(not_found(request.command));
  return from_result(std::move(*handled));
}

BridgeOutcome dispatch(const BridgeRoad& road, const BridgeRequest& request, InvokeContext& call) {
  std::string_view name = request.command;
  if (!name.starts_with(kPluginPrefix)) return run_own_command(road, request, call);
  name.remove_prefix(kPluginPrefix.size());
  std::size_t bar = name.find('|');
  std::string_view group_name = name.substr(0, bar);
  std::string_view command = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);

  const CommandGroup* group = road.registry.find(group_name);
  if (group == nullptr) return BridgeOutcome::refuse("plugin " + std::string(group_name) + " not found");
  const CommandHandler* handler = group->find(command);
  if (handler == nullptr) return BridgeOutcome::refuse(not_found(command));
  return from_result((*handler)(request.payload, call));
}

}  // namespace

BridgeOutcome handle_bridge_request(const BridgeRoad& road, const RawBridgeRequest& raw) {
  // 1. The request, parsed strictly.
  if (raw.method != "POST") return BridgeOutcome::refuse("invalid bridge request: the method must be POST");
  if (raw.host != kShellHost || raw.path != kBridgePath) {
    return BridgeOutcome::refuse("invalid bridge request: unknown address");
  }
  Result<BridgeRequest> parsed = parse_bridge_request(raw.body);
  if (!parsed) return BridgeOutcome::refuse(parsed.error().message());
  const BridgeRequest& request = *parsed;

  // 2. This run's key. The page learns nothing: no answer, and the line names neither key.
  if (!request.key || !road.invoke_key.matches(*request.key)) {
    (void)runtime::write_stderr("bridge: dropped a request whose invoke key does not match this run's key\n");
    return BridgeOutcome::none();
  }

  // 3. The origin, from what the engine reports.
  PageOrigin origin = decide_page_origin(raw.origin);
  InvokeContext call{raw.window_label, raw.webview_label, origin};

  // 4. The permission check, skipped by the two requests that never consult the table.
  const CommandAuthority& authority = road.authority;
  bool own_command = !request.command.starts_with(kPluginPrefix);
  bool skips_table = request.command == kChannelFetchCommand ||
                     (own_command && origin.kind == PageOrigin::Kind::local && !authority.checks_own_commands());
  if (!skips_table) {
    Status allowed = authority.check(request.command, raw.window_label, raw.webview_label, origin);
    if (!allowed) return BridgeOutcome::refuse(allowed.error().message());
  }

  // 5. The handler. A handler that reads its payload with the wrong type throws from the JSON
  // library; that is the page's bad input, so it is a refusal, not the end of the process.
  try {
    return dispatch(road, request, call);
  } catch (const nlohmann::json::exception& e) {
    return BridgeOutcome::refuse("invalid payload for " + request.command + ": " + e.what());
  }
}

}  // namespace nurt::shell
