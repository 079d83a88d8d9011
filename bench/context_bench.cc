// Creating NURT's application context: the creation itself, and the whole start-up step that
// runs it on its own worker thread with an 8 MiB stack. The product never destroys its
// context, so destruction is left out of the timing. Beside them in the same run, the bare
// one-shot decode of asset_bench gives a floor of this machine to read them against.
//
//   build/bench/context_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "runtime/thread_identity.h"
#include "src/lib/context_creation_thread.h"

namespace {

// Every allocation of the process, so that a benchmark can report how many an operation makes.
std::atomic<std::uint64_t> allocations{0};

constexpr std::size_t kBatch = 64;

// Creates contexts in batches and destroys each batch with the timer stopped.
template <class Create>
void creation(benchmark::State& state, Create create) {
  std::vector<nurt::shell::ApplicationContext> made;
  made.reserve(kBatch);
  std::uint64_t counted = 0;
  for (auto _ : state) {
    const std::uint64_t before = allocations.load();
    made.push_back(create());
    counted += allocations.load() - before;
    if (made.size() == kBatch) {
      state.PauseTiming();
      made.clear();
      state.ResumeTiming();
    }
  }
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
}

void BM_CreateApplicationContext(benchmark::State& state) {
  creation(state, [] { return nurt::context::create_application_context(nurt::context::embedded_asset_table()); });
}

void BM_ContextStepOnWorker(benchmark::State& state) {
  nurt::runtime::record_main_thread();
  creation(state, [] { return nurt::obtain_application_context(); });
}

}  // namespace

BENCHMARK(BM_CreateApplicationContext);
BENCHMARK(BM_ContextStepOnWorker)->UseRealTime();

// Replacements of the global allocation functions, over malloc and free. GCC cannot see that
// the two pair up and warns about each inlined delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
