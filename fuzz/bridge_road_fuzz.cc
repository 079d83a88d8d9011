// The whole request road below the engine, over NURT's real context: parse, invoke key, origin,
// permission check, dispatch to the registered groups. Input: the engine's Origin header ("none"
// for a request without one), the window label, the webview label, one a line, then the body,
// in which every "@KEY@" stands for this run's invoke key.
//
// Beyond not crashing, each request stops exactly where the road says:
//   a body that does not parse is refused with the parser's text;
//   a missing or wrong key gets no answer at all;
//   a page not of the local origin ("null", an https page, a look-alike) gets no command but the
//   channel fetch, and every other refusal is "Command <name> not allowed by ACL";
//   a local page reaches a group's command only when the grant table has it for its window,
//   and the application's own (unprefixed) commands, of which NURT has none;
// and nothing but a granted call or the channel fetch is ever answered.
#include <memory>
#include <string>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"
#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/bridge/bridge_request.h"
#include "shell/bridge/bridge_road.h"
#include "shell/bridge/channel_store.h"
#include "shell/bridge/origins.h"
#include "shell/testing/fake_backend.h"

namespace {

using nurt::fuzz::require;
using nurt::shell::Application;
using nurt::shell::BridgeOutcome;

Application& app() {
  static const std::unique_ptr<Application> application = [] {
    nurt::runtime::record_main_thread();
    auto built = Application::build(std::make_unique<nurt::shell::testing::FakeBackend>(),
                                    nurt::shell::default_builder(),
                                    nurt::context::create_application_context(nurt::context::embedded_asset_table()));
    require(built.ok(), "the application builds");
    return std::move(built).value();
  }();
  return *application;
}

std::string with_key(std::string_view body, std::string_view key) {
  static constexpr std::string_view kPlaceholder = "@KEY@";
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t found = body.find(kPlaceholder, at);
    out += body.substr(at, found - at);
    if (found == std::string_view::npos) return out;
    out += key;
    at = found + kPlaceholder.size();
  }
}

bool is_refusal(const BridgeOutcome& o, std::string_view text) {
  return o.kind == BridgeOutcome::Kind::refusal && o.refusal == text;
}

// What the road must do with a request that passed the key check, given the page's origin.
void check_after_key(Application& application, const nurt::shell::BridgeRequest& request, bool local,
                     std::string_view window, const BridgeOutcome& outcome) {
  const std::string& command = request.command;
  const std::string not_allowed = "Command " + command + " not allowed by ACL";

  if (command == nurt::shell::kChannelFetchCommand) {
    // No channel is open, so every fetch is refused, by the handler.
    require(outcome.kind == BridgeOutcome::Kind::refusal && !is_refusal(outcome, not_allowed),
            "the channel fetch skips the table and finds no channel");
    return;
  }
  const bool prefixed = command.starts_with(nurt::shell::kPluginPrefix);
  if (!prefixed) {
    require(is_refusal(outcome, local ? "Command " + command + " not found" : not_allowed),
            "own commands: not found from a local page, not allowed from any other");
    return;
  }
  const bool granted = local && application.context().command_authority.granted().contains(command) && window == "main";
  if (!granted) {
    require(is_refusal(outcome, not_allowed), "an ungranted call is refused by the table, with the exact text");
    return;
  }
  std::string_view name = std::string_view(command).substr(nurt::shell::kPluginPrefix.size());
  const std::size_t bar = name.find('|');
  const std::string_view group_name = name.substr(0, bar);
  const std::string_view command_name = bar == std::string_view::npos ? std::string_view() : name.substr(bar + 1);
  const nurt::shell::CommandGroup* group = application.registry().find(group_name);
  if (group == nullptr) {
    require(is_refusal(outcome, "plugin " + std::string(group_name) + " not found"), "a missing group is named");
  } else if (group->find(command_name) == nullptr) {
    require(is_refusal(outcome, "Command " + std::string(command_name) + " not found"), "a missing command is named");
  } else {
    require(outcome.kind != BridgeOutcome::Kind::no_answer, "a granted call is answered or refused");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Application& application = app();
  auto [origin_line, window, webview, body_text] = nurt::fuzz::split_fields<4>(data, size);
  const std::string body = with_key(body_text, application.invoke_key().text());
  std::optional<std::string_view> origin;
  if (origin_line != "none") origin = origin_line;

  const BridgeOutcome outcome =
      nurt::shell::handle_bridge_request(application.bridge_road(), {body, origin, window, webview, "POST", "localhost", "/invoke"});

  auto request = nurt::shell::parse_bridge_request(body);
  if (!request) {
    require(is_refusal(outcome, request.error().message()), "a body that does not parse is refused with its reason");
    return 0;
  }
  if (!request->key || !application.invoke_key().matches(*request->key)) {
    require(outcome.kind == BridgeOutcome::Kind::no_answer, "a missing or wrong key gets no answer");
    return 0;
  }
  const bool local = origin == nurt::shell::kLocalOrigin;
  if (!local) {
    require(outcome.kind != BridgeOutcome::Kind::answer, "a page not of the local origin is never answered");
  }
  check_after_key(application, *request, local, window, outcome);
  return 0;
}
