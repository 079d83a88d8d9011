// The command groups' handlers with arbitrary payloads, on the fake backend with NURT's context
// and its window "main" made, as at a run's first start. Input: the window label the calls
// come from, then one call a line: the full command name, a space and the payload, a JSON
// object ("plugin:menu|new {"kind":"Menu"}"). The calls run in order on one application, so
// that later ones can use the resources earlier ones made.
//
// Each input gets a fresh application, so that a crash replays from its input alone. Beyond
// not crashing: a handler answers or refuses with a kind and a readable message; it throws
// nothing but the JSON library's errors, which the bridge turns into a refusal; and whatever
// it answers can be written out as JSON for the page.
#include <memory>
#include <optional>
#include <string>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"
#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/bridge/bridge_request.h"
#include "shell/bridge/bridge_road.h"
#include "shell/testing/fake_backend.h"

namespace {

using nurt::fuzz::require;

constexpr int kMaxCalls = 16;

std::unique_ptr<nurt::shell::Application> make_application() {
  auto built = nurt::shell::Application::build(
      std::make_unique<nurt::shell::testing::FakeBackend>(), nurt::shell::default_builder(),
      nurt::context::create_application_context(nurt::context::embedded_asset_table()));
  require(built.ok(), "the application builds");
  std::unique_ptr<nurt::shell::Application> app = std::move(built).value();
  app->run_loop();  // the first start makes the window "main"; the fake's loop then ends
  return app;
}

void call_once(nurt::shell::Application& app, std::string_view window, std::string_view line) {
  const std::size_t space = line.find(' ');
  std::string_view command = line.substr(0, space);
  std::string_view payload_text = space == std::string_view::npos ? "{}" : line.substr(space + 1);
  if (!command.starts_with(nurt::shell::kPluginPrefix)) return;
  std::string_view name = command.substr(nurt::shell::kPluginPrefix.size());
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return;
  const nurt::shell::CommandGroup* group = app.registry().find(name.substr(0, bar));
  if (group == nullptr) return;
  const nurt::shell::CommandHandler* handler = group->find(name.substr(bar + 1));
  if (handler == nullptr) return;
  // Through the bridge's own parser, so that the payload has passed its limits as in a run.
  auto request = nurt::shell::parse_bridge_request("{\"cmd\":\"x\",\"payload\":" + std::string(payload_text) + "}");
  if (!request) return;

  const nurt::shell::PageOrigin origin = nurt::shell::PageOrigin::local();
  nurt::shell::InvokeContext call{window, window, origin};
  std::optional<nurt::Result<nlohmann::json>> answer;
  try {
    answer.emplace((*handler)(request->payload, call));
  } catch (const nlohmann::json::exception&) {
    return;  // the bridge answers these as "invalid payload for <command>"
  }
  if (!*answer) {
    require(!answer->error().kind().empty() && !answer->error().message().empty(),
            "a refusal has a kind and a message");
    return;
  }
  bool written = true;
  try {
    (void)answer->value().dump();
  } catch (const nlohmann::json::exception&) {
    written = false;  // text that is not UTF-8: the page could not be sent the answer
  }
  require(written, "an answer can be written out as JSON");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nurt::runtime::record_main_thread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [window, calls] = nurt::fuzz::split_fields<2>(data, size);
  std::unique_ptr<nurt::shell::Application> app = make_application();
  int made = 0;
  for (std::string_view rest = calls; !rest.empty() && made < kMaxCalls; ++made) {
    std::size_t newline = rest.find('\n');
    call_once(*app, window, rest.substr(0, newline));
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  }
  return 0;
}
