// The shell's side of one bridge request, in process: parse, key, origin, authority and
// dispatch over NURT's real context, with a fake backend in place of the engine. The engine's
// own share (the fetch and the scheme round trip) is not in these figures.
//
//   build/bench/bridge_road_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "runtime/thread_identity.h"
#include "shell/app/application.h"
#include "shell/testing/fake_backend.h"

namespace {

using nurt::shell::Application;
using nurt::shell::BridgeOutcome;

Application& app() {
  static std::unique_ptr<Application> instance = [] {
    nurt::runtime::record_main_thread();
    auto built = Application::build(std::make_unique<nurt::shell::testing::FakeBackend>(), nurt::shell::default_builder(),
                                    nurt::context::create_application_context(nurt::context::embedded_asset_table()));
    return std::move(built).value();
  }();
  return *instance;
}

std::string body(std::string_view command, nlohmann::json payload = nlohmann::json::object()) {
  return nlohmann::json{{"cmd", command}, {"payload", std::move(payload)}, {"key", app().invoke_key().text()}}.dump();
}

void road(benchmark::State& state, const std::string& text, std::string_view origin, BridgeOutcome::Kind expected) {
  const nurt::shell::BridgeRoad road = app().bridge_road();
  for (auto _ : state) {
    BridgeOutcome out = nurt::shell::handle_bridge_request(road, {text, origin, "main", "main", "POST", "localhost", "/invoke"});
    benchmark::DoNotOptimize(out.value);
    if (out.kind != expected) state.SkipWithError("unexpected outcome");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_AnsweredLocalCommand(benchmark::State& state) {
  road(state, body("plugin:app|version"), "local://localhost", BridgeOutcome::Kind::answer);
}
void BM_RefusedRemoteCommand(benchmark::State& state) {
  road(state, body("plugin:window|title"), "https://nurt.app", BridgeOutcome::Kind::refusal);
}
void BM_GrantedCommandOfAMissingGroup(benchmark::State& state) {
  road(state, body("plugin:tray|new"), "local://localhost", BridgeOutcome::Kind::refusal);
}
// The whole body is parsed before the command refuses the field it does not take.
void BM_OneMebibytePayload(benchmark::State& state) {
  road(state, body("plugin:app|version", {{"data", std::string(1024 * 1024, 'a')}}), "local://localhost",
       BridgeOutcome::Kind::refusal);
}

}  // namespace

BENCHMARK(BM_AnsweredLocalCommand);
BENCHMARK(BM_RefusedRemoteCommand);
BENCHMARK(BM_GrantedCommandOfAMissingGroup);
BENCHMARK(BM_OneMebibytePayload);
BENCHMARK_MAIN();
