// The authority's lookup sits on every bridge request: granted, ungranted and remote cases.
//
//   build/bench/command_authority_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include "context/application_context.h"
#include "context/embedded_assets.h"

namespace {

const nurt::shell::CommandAuthority& authority() {
  // Built once, on the first call, from the embedded asset table and kept for the whole process,
  // so creating the context stays outside every timed loop; every benchmark and thread reads the
  // same authority.
  static const nurt::shell::ApplicationContext context =
      nurt::context::create_application_context(nurt::context::embedded_asset_table());
  return context.command_authority;
}

// expected is the count of grants the lookup must return; any other count marks the run as an
// error rather than timing the wrong case.
void lookup(benchmark::State& state, std::string_view command, const nurt::shell::PageOrigin& origin,
            std::size_t expected) {
  const nurt::shell::CommandAuthority& a = authority();
  for (auto _ : state) {
    auto grants = a.find_matching_grants(command, "main", "main", origin);
    // Keeps the result observable so the lookup cannot be optimised away.
    benchmark::DoNotOptimize(grants.data());
    if (grants.size() != expected) state.SkipWithError("unexpected lookup result");
  }
}

void BM_FindGrantedKey(benchmark::State& state) {
  lookup(state, "plugin:window|title", nurt::shell::PageOrigin::local(), 1);
}
void BM_FindUngrantedKey(benchmark::State& state) {
  lookup(state, "plugin:window|set_title", nurt::shell::PageOrigin::local(), 0);
}
void BM_FindFromRemoteOrigin(benchmark::State& state) {
  // Static, so the origin is built once rather than on each run of this benchmark.
  static const nurt::shell::PageOrigin remote = nurt::shell::PageOrigin::remote("https://nurt.app/account");
  // The same command that finds one grant locally must find none from this remote origin.
  lookup(state, "plugin:window|title", remote, 0);
}
void BM_CheckGrantedKey(benchmark::State& state) {
  const nurt::shell::CommandAuthority& a = authority();
  const nurt::shell::PageOrigin local = nurt::shell::PageOrigin::local();
  for (auto _ : state) {
    // The Status is only kept from elision; unlike the lookups above, its outcome is not checked.
    nurt::Status s = a.check("plugin:menu|set_as_windows_menu_for_nsapp", "main", "main", local);
    benchmark::DoNotOptimize(s);
  }
}

BENCHMARK(BM_FindGrantedKey);
// Every lookup takes the authority's lock: what that costs when the bridge's threads meet.
BENCHMARK(BM_FindGrantedKey)->Threads(8)->UseRealTime();
BENCHMARK(BM_FindUngrantedKey);
BENCHMARK(BM_FindFromRemoteOrigin);
BENCHMARK(BM_CheckGrantedKey);

}  // namespace

BENCHMARK_MAIN();
