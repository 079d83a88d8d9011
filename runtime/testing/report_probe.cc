// A program on the run-time library that writes one failure report without unwinding, as the
// display's I/O error handler does, and counts the heap allocations made meanwhile: through
// `malloc` and its kin as well as `operator new`, which reaches the heap through `malloc`. It
// runs in a fresh process, so the report is the first thing on its thread to ask for the
// thread's name. Its argument says which thread writes: "main", "started" (a thread the runtime
// started) or "foreign" (one it did not). It prints the count and ends with 0; with no known
// argument it ends with 2.
//
// It puts its own allocator functions in place of the C library's, which a sanitizer build
// cannot run with: the test that runs it is left out of those.
#include <errno.h>
#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "runtime/failure.h"
#include "runtime/start.h"
#include "runtime/thread.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace nurt::runtime {
namespace {

// The calling thread's allocations while `counting` is set.
constinit thread_local bool counting = false;
constinit thread_local int counted = 0;

void count_allocation() {
  if (counting) ++counted;
}

}  // namespace
}  // namespace nurt::runtime

// In place of the C library's allocator, for every caller in the process: the C++ library, the
// C library itself and the runtime's operator new.
extern "C" {
void* malloc(std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  nurt::runtime::count_allocation();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) noexcept { __libc_free(p); }
}

namespace nurt::runtime {
namespace {

std::string_view scenario;

// Writes the report with counting on and prints the count.
void report_and_count() {
  counting = true;
  counted = 0;
  write_failure_report({"lost the connection to ", "", "the display :7"});
  counting = false;
  std::printf("allocations: %d\n", counted);
}

extern "C" void* run_foreign_thread(void*) {
  report_and_count();
  return nullptr;
}

void entry() {
  if (scenario == "main") {
    report_and_count();
  } else if (scenario == "started") {
    auto handle = spawn_thread("display watcher", 1 << 20, [] { report_and_count(); });
    if (!handle) raise_failure("the probe could not start a thread", handle.error());
    if (!std::move(*handle).join()) raise_failure("the probe could not join its thread");
  } else if (scenario == "foreign") {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, run_foreign_thread, nullptr) != 0 || pthread_join(thread, nullptr) != 0) {
      raise_failure("the probe could not run a thread of its own");
    }
  }
}

}  // namespace
}  // namespace nurt::runtime

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  nurt::runtime::scenario = argv[1];
  if (nurt::runtime::scenario != "main" && nurt::runtime::scenario != "started" &&
      nurt::runtime::scenario != "foreign") {
    return 2;
  }
  return nurt::runtime::start(&nurt::runtime::entry);
}
