// A program on the run-time library that the fault tests run in a child process. Its first
// argument names what goes wrong; with no known name it ends with 2.
#include <pthread.h>

#include <barrier>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "runtime/stderr.h"
#include "runtime/thread.h"

namespace nurt::runtime {
namespace {

std::string_view scenario;

// More than one write to a pipe can carry, so that two reports written without the lock
// would interleave.
constexpr std::size_t kLongMessage = 200 * 1024;

// Requests far above the address-space limit the tests set.
constexpr std::size_t kHugeRequest = std::size_t{3} << 30;

// Goes deeper until the stack runs out; the bound is never reached.
__attribute__((noinline)) std::size_t recurse(std::size_t depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == SIZE_MAX) return 0;
  return recurse(depth + 1) + static_cast<std::size_t>(frame[0]);
}

// As above with frames far larger than the guard page: the stack pointer passes the guard in
// one step.
__attribute__((noinline)) std::size_t recurse_in_large_frames(std::size_t depth) {
  volatile char frame[64 * 1024];
  frame[0] = static_cast<char>(depth);
  if (depth == SIZE_MAX) return 0;
  return recurse_in_large_frames(depth + 1) + static_cast<std::size_t>(frame[0]);
}

// Says so when it is released, which must not happen on a road that unwinds nothing.
struct Owned {
  ~Owned() { (void)write_stderr("released\n"); }
};

template <class F>
void run_on_thread(std::string name, std::size_t stack_size, F fn) {
  auto handle = spawn_thread(std::move(name), stack_size, std::move(fn));
  if (!handle) raise_failure("the probe could not start a thread", handle.error());
  auto outcome = std::move(*handle).join();
  if (!outcome) raise_failure("the probe could not join a thread", outcome.error());
}

void two_failures() {
  std::barrier meeting(2);
  auto fail_with = [&meeting](char fill) {
    return [&meeting, fill] {
      meeting.arrive_and_wait();
      raise_failure(std::string(kLongMessage, fill));
    };
  };
  auto first = spawn_thread("first failing thread", 1 << 20, fail_with('a'));
  auto second = spawn_thread("second failing thread", 1 << 20, fail_with('b'));
  if (!first || !second) raise_failure("the probe could not start its threads");
  auto a = std::move(*first).join();
  auto b = std::move(*second).join();
  if (!a || !b || !a->ended_abnormally() || !b->ended_abnormally()) raise_failure("a failing thread did not end abnormally");
}

void allocate(std::string_view form) {
  void* p = nullptr;
  if (form == "plain") p = ::operator new(kHugeRequest);
  if (form == "array") p = ::operator new[](kHugeRequest);
  if (form == "aligned") p = ::operator new(kHugeRequest, std::align_val_t{64});
  if (form == "nothrow") p = ::operator new(kHugeRequest, std::nothrow);
  // The new-delete resource is compiled into the C++ library: its calls of operator new
  // reach the replacement as well.
  if (form == "in-library") p = std::pmr::new_delete_resource()->allocate(kHugeRequest);
  std::printf("allocation returned %p\n", p);
}

void entry() {
  if (scenario == "main-failure") {
    // Waits in standard output's buffer until the clean-up.
    std::printf("buffered before the failure\n");
    raise_failure("the probe failed on purpose");
  } else if (scenario == "worker-failure-then-return") {
    run_on_thread("failing worker", 1 << 20, [] { raise_failure("the worker failed on purpose"); });
  } else if (scenario == "two-failures") {
    two_failures();
  } else if (scenario == "worker-overflow") {
    run_on_thread("deep recursion worker", 256 * 1024, [] { return recurse(0); });
  } else if (scenario == "worker-overflow-in-large-frames") {
    run_on_thread("large frame worker", 1 << 20, [] { return recurse_in_large_frames(0); });
  } else if (scenario == "main-overflow") {
    recurse(0);
  } else if (scenario == "main-overflow-in-large-frames") {
    recurse_in_large_frames(0);
  } else if (scenario.starts_with("allocate-")) {
    allocate(scenario.substr(9));
  } else if (scenario == "foreign-exception") {
    Owned owned;
    throw std::runtime_error("not a failure");
  } else if (scenario == "foreign-exception-on-worker") {
    run_on_thread("throwing worker", 1 << 20, [] {
      Owned owned;
      throw std::runtime_error("not a failure");
    });
  } else if (scenario == "stderr-line") {
    print_stderr("a line through the standard-error stream\n");
  } else if (scenario == "standard-descriptors") {
    // With 0, 1 and 2 open, a new descriptor is never one of them.
    int fd = open("/dev/null", O_RDONLY);
    if (fd <= 2) raise_failure("a new descriptor took a standard one");
  } else if (scenario == "exit-process") {
    std::atexit([] { std::printf("exit handler ran\n"); });
    std::printf("buffered before the exit\n");
    exit_process(101);
  } else if (scenario == "backtrace-read-once") {
    run_on_thread("failing worker", 1 << 20, [] { raise_failure("first"); });
    setenv("NURT_BACKTRACE", "0", 1);
    raise_failure("second");
  } else {
    exit_process(2);
  }
}

}  // namespace
}  // namespace nurt::runtime

int main(int argc, char** argv) {
  nurt::runtime::scenario = argc > 1 ? argv[1] : "";
  return nurt::runtime::start(&nurt::runtime::entry);
}
