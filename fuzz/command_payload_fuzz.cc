// The command groups' handlers with arbitrary payloads, on the fake backend with NURT's context
// and its window "main" made, as at a run's first start. Input: the window label the calls
// come from, then one call a line: the full command name, a space and the payload, a JSON
// object ("plugin:menu|new {"kind":"Menu"}"). The calls run in order in one world, so that
// later ones can use the resources earlier ones made.
//
// What is built from compiled-in constants and that no call can change is built once: NURT's
// context, and the command groups with their handlers, which reach what they work on through
// one environment. What the calls change (the toolkit as the fake keeps it, the groups'
// state, the channels, the window list) is made again for each input, in the same place, so
// that a crash replays from its input alone. Beyond not crashing: a handler answers or refuses
// with a kind and a readable message; it throws nothing but the JSON library's errors, which
// the bridge turns into a refusal; and whatever it answers can be written out as JSON for the
// page.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"
#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/app/core_groups.h"
#include "shell/bridge/bridge_request.h"
#include "shell/bridge/bridge_road.h"
#include "shell/bridge/channel_store.h"
#include "shell/commands/backend_events.h"
#include "shell/commands/command_state.h"
#include "shell/commands/group_environment.h"
#include "shell/testing/fake_backend.h"

namespace {

using nurt::fuzz::require;

constexpr int kMaxCalls = 16;

// The backend and the window list as a run's first start leaves them: taken once from a real
// application, so that they follow whatever the first start does.
struct FirstStart {
  nurt::shell::testing::FakeBackend backend;
  std::vector<std::string> windows;
};

// What the calls change, made afresh for each input from the first start.
struct Changing {
  explicit Changing(const FirstStart& start) : backend(start.backend), windows(start.windows) {}

  nurt::shell::testing::FakeBackend backend;
  nurt::shell::CommandState state;
  nurt::shell::ChannelStore channels;
  std::vector<std::string> windows;
};

FirstStart first_start() {
  auto built = nurt::shell::Application::build(
      std::make_unique<nurt::shell::testing::FakeBackend>(), nurt::shell::default_builder(),
      nurt::context::create_application_context(nurt::context::embedded_asset_table()));
  require(built.ok(), "the application builds");
  std::unique_ptr<nurt::shell::Application> app = std::move(built).value();
  app->run_loop();  // the first start makes the window "main"; the fake's loop then ends
  require(app->command_state().resources.size() == 0 && app->channels().open_count() == 0,
          "the first start leaves the groups' state and the channels as they are made");
  FirstStart made{static_cast<nurt::shell::testing::FakeBackend&>(app->backend()), app->window_labels()};
  // The copy reports to no application: the calls never run the loop.
  made.backend.delegate = nullptr;
  return made;
}

class World {
 public:
  World()
      : start_(first_start()),
        context_(nurt::context::create_application_context(nurt::context::embedded_asset_table())) {
    require(nurt::shell::register_core_groups(registry_, environment_, events_).ok(), "the groups register");
    changing_.reset();
  }

  const nurt::shell::CommandRegistry& registry() const { return registry_; }

  // Made from the first start when an input's first handler is about to run, and destroyed
  // when the input ends, always in the optional's storage, to which the handlers' environment
  // refers. So each input starts from the first start, and what it made is gone before the
  // next: the fuzzer's leak check sees every input free all it allocated.
  void begin_changes() {
    if (!changing_) changing_.emplace(start_);
  }
  void end_input() { changing_.reset(); }

 private:
  const FirstStart start_;
  const nurt::shell::ApplicationContext context_;
  std::optional<Changing> changing_{std::in_place, start_};
  nurt::shell::BackendEvents events_;
  nurt::shell::GroupEnvironment environment_{changing_->backend, changing_->state, changing_->channels, context_,
                                             changing_->windows};
  nurt::shell::CommandRegistry registry_;
};

World* shared_world = nullptr;  // made once, before the first input, and kept to the end

void call_once(World& world, std::string_view window, std::string_view line) {
  const std::size_t space = line.find(' ');
  std::string_view command = line.substr(0, space);
  std::string_view payload_text = space == std::string_view::npos ? "{}" : line.substr(space + 1);
  if (!command.starts_with(nurt::shell::kPluginPrefix)) return;
  std::string_view name = command.substr(nurt::shell::kPluginPrefix.size());
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return;
  const nurt::shell::CommandGroup* group = world.registry().find(name.substr(0, bar));
  if (group == nullptr) return;
  const nurt::shell::CommandHandler* handler = group->find(name.substr(bar + 1));
  if (handler == nullptr) return;
  // Through the bridge's own parser, so that the payload has passed its limits as in a run.
  constexpr std::string_view kHead = "{\"cmd\":\"x\",\"payload\":";
  std::string body;
  body.reserve(kHead.size() + payload_text.size() + 1);
  body.append(kHead).append(payload_text).push_back('}');
  auto request = nurt::shell::parse_bridge_request(body);
  if (!request) return;

  const nurt::shell::PageOrigin origin = nurt::shell::PageOrigin::local();
  nurt::shell::InvokeContext call{window, window, origin};
  std::optional<nurt::Result<nlohmann::json>> answer;
  world.begin_changes();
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
  shared_world = new World();  // lives as long as the process
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [window, calls] = nurt::fuzz::split_fields<2>(data, size);
  int made = 0;
  for (std::string_view rest = calls; !rest.empty() && made < kMaxCalls; ++made) {
    std::size_t newline = rest.find('\n');
    call_once(*shared_world, window, rest.substr(0, newline));
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  }
  shared_world->end_input();
  return 0;
}
