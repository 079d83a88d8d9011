// A program that runs the context step of start-up as the product does, or with a creation
// operation that a test needs, in a child process of the fault tests. Its first argument
// names the case; with no known name it ends with 2.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "context/application_context.h"
#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "runtime/thread_identity.h"
#include "src/lib/context_creation_thread.h"
#include "src/lib/run_application.h"

namespace nurt {
namespace {

std::string_view scenario;

// A version text that does not parse, so that creation ends abnormally.
constexpr std::string_view kBrokenVersion = "zero.five.zero";

shell::ApplicationContext create_with_broken_version(shell::AssetTable table) {
  context::ContextTexts texts;
  texts.version = kBrokenVersion;
  return context::create_application_context_from(std::move(table), texts);
}

std::string kernel_name(const std::string& task) {
  std::ifstream comm("/proc/self/task/" + task + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Uses `frames` frames of 64 KiB, touching every page from the top down, as a deep recursion
// would: on a smaller stack this meets the guard page.
__attribute__((noinline)) std::size_t use_stack(std::size_t frames) {
  volatile char frame[64 * 1024];
  for (std::size_t at = sizeof frame; at > 0; at -= 4096) frame[at - 1] = static_cast<char>(frames);
  if (frames <= 1) return static_cast<std::size_t>(frame[0]);
  return use_stack(frames - 1) + static_cast<std::size_t>(frame[4095]);
}

constexpr std::size_t kDeepFrames = 120;  // 7.5 MiB

shell::ApplicationContext create_deep_in_the_stack(shell::AssetTable table) {
  pthread_attr_t attributes;
  std::size_t stack_size = 0;
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstacksize(&attributes, &stack_size);
  pthread_attr_destroy(&attributes);
  std::printf("stack size: %zu\n", stack_size);
  std::printf("kernel name: %s\n", kernel_name(std::to_string(runtime::current_thread_id())).c_str());
  std::printf("runtime name: %s\n", std::string(runtime::current_thread_name()).c_str());
  std::printf("on the main thread: %s\n", runtime::is_main_thread() ? "yes" : "no");
  (void)use_stack(kDeepFrames);
  std::printf("used %zu bytes of stack\n", kDeepFrames * 64 * 1024);
  return context::create_application_context(std::move(table));
}

// Leaves less address space than the worker's stack needs.
void limit_address_space() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) != 0) continue;
    rlim_t in_use = std::stoull(line.substr(7)) * 1024;
    struct rlimit limit = {in_use + (2 << 20), in_use + (2 << 20)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) runtime::raise_failure("the probe could not limit its address space");
    return;
  }
  runtime::raise_failure("the probe found no VmSize");
}

void entry() {
  if (scenario == "product") {
    run_application();
  } else if (scenario == "creation-fails") {
    (void)create_context_on_worker<&create_with_broken_version>();
    std::printf("the step returned\n");
  } else if (scenario == "thread-cannot-start") {
    limit_address_space();
    run_application();
    std::printf("start-up returned\n");
  } else if (scenario == "deep-stack") {
    std::printf("main thread kernel name: %s\n", kernel_name(std::to_string(getpid())).c_str());
    (void)create_context_on_worker<&create_deep_in_the_stack>();
    std::printf("the context reached the main thread\n");
  } else {
    runtime::exit_process(2);
  }
}

}  // namespace
}  // namespace nurt

int main(int argc, char** argv) {
  nurt::scenario = argc > 1 ? argv[1] : "";
  return nurt::runtime::start(&nurt::entry);
}
