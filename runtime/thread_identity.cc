#include "runtime/thread_identity.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <optional>

namespace nurt::runtime {
namespace {

std::atomic<bool> main_recorded{false};
pthread_t main_thread;

thread_local std::optional<std::string> started_name;

}  // namespace

void record_main_thread() {
  main_thread = pthread_self();
  main_recorded.store(true, std::memory_order_release);
}

bool is_main_thread() {
  return main_recorded.load(std::memory_order_acquire) && pthread_equal(main_thread, pthread_self());
}

void set_current_thread_name(std::string name) { started_name = std::move(name); }

std::string_view current_thread_name() {
  if (started_name) return *started_name;
  if (is_main_thread()) return "main";
  return "<unnamed>";
}

long current_thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

}  // namespace nurt::runtime
