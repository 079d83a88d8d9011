// The embedded assets: the perfect-hash lookup (hit and miss), and find_asset of the offline
// page next to a bare one-shot decode of the same stream.
//
//   build/bench/asset_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "context/embedded_assets.h"
#include "tools/perfect_hash_builder.h"

namespace {

// Every allocation of the process, so that a benchmark can report how many an operation makes.
std::atomic<std::uint64_t> allocations{0};

void report_allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                   benchmark::Counter::kAvgIterations);
}

const nurt::shell::AssetTable& table() {
  static const nurt::shell::AssetTable t = nurt::context::embedded_asset_table();
  return t;
}

void lookup(benchmark::State& state, const nurt::shell::PerfectHashMap<nurt::shell::AssetBytes>& map,
            std::string_view key) {
  const std::uint64_t before = allocations.load();
  for (auto _ : state) {
    std::string_view k = key;
    benchmark::DoNotOptimize(k);
    benchmark::DoNotOptimize(map.find(k));
  }
  report_allocations(state, before);
}

void BM_LookupHit(benchmark::State& state) { lookup(state, table().asset_map, "/index.html"); }
void BM_LookupMiss(benchmark::State& state) { lookup(state, table().asset_map, "/missing.html"); }

// The same lookups in a map of 5,000 paths: the cost does not grow with the map.
struct LargeMap {
  LargeMap() {
    for (int i = 0; i < 5000; ++i) keys.push_back("/group" + std::to_string(i % 37) + "/file-" + std::to_string(i));
    layout = *nurt::tools::build_perfect_hash(keys, 0xE207DE9EB6020399ULL);
    for (std::size_t index : layout.slot_keys) entries.push_back({keys[index], bytes});
    map = {layout.displacements, entries, layout.hash_key};
  }
  std::vector<std::string> keys;
  nurt::tools::PerfectHashLayout layout;
  const std::uint8_t bytes[1] = {0};
  std::vector<nurt::shell::AssetEntry> entries;
  nurt::shell::PerfectHashMap<nurt::shell::AssetBytes> map;
};
const LargeMap& large() {
  static const LargeMap m;
  return m;
}
void BM_LookupHit5000(benchmark::State& state) { lookup(state, large().map, "/group5/file-1234"); }
void BM_LookupMiss5000(benchmark::State& state) { lookup(state, large().map, "/group5/file-99999"); }

void BM_FindAsset(benchmark::State& state) {
  auto provider = nurt::context::make_asset_provider(table());
  const std::uint64_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(provider->find_asset("/index.html"));
  report_allocations(state, before);
}

// The floor: the library's one-shot decode into an output buffer of the known size.
void BM_BareOneShot(benchmark::State& state) {
  const nurt::shell::AssetBytes stream = table().asset_map.entries[0].value;
  std::vector<std::uint8_t> out(629 * 4);
  const std::uint64_t before = allocations.load();
  for (auto _ : state) {
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  report_allocations(state, before);
}

// As above, into a new buffer each time, as a caller that keeps the result would.
void BM_BareOneShotOwned(benchmark::State& state) {
  const nurt::shell::AssetBytes stream = table().asset_map.entries[0].value;
  const std::uint64_t before = allocations.load();
  for (auto _ : state) {
    std::vector<std::uint8_t> out(629 * 4);
    std::size_t size = out.size();
    if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("decode failed");
    }
    out.resize(size);
    benchmark::DoNotOptimize(out.data());
  }
  report_allocations(state, before);
}

BENCHMARK(BM_LookupHit);
BENCHMARK(BM_LookupMiss);
BENCHMARK(BM_LookupHit5000);
BENCHMARK(BM_LookupMiss5000);
BENCHMARK(BM_FindAsset);
BENCHMARK(BM_BareOneShot);
BENCHMARK(BM_BareOneShotOwned);

}  // namespace

// Replacements of the global allocation functions, over malloc and free. GCC cannot see that
// the two pair up and warns about each inlined delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer comes from one): the library's own would
// call the one above, but a sanitizer's run-time library puts its own in their place, whose
// blocks must not reach the free() below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

BENCHMARK_MAIN();
