#include "runtime/thread_identity.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string_view>
#include <type_traits>

namespace nurt::runtime {
namespace {

std::atomic<bool> main_recorded{false};
pthread_t main_thread;

// Trivially destructible and constant-initialized, so that its first use on a thread
// registers no destructor: that registration allocates and takes the loader's lock.
constinit thread_local std::optional<std::string_view> started_name;
static_assert(std::is_trivially_destructible_v<decltype(started_name)>);

}  // namespace

void record_main_thread() {
  main_thread = pthread_self();
  main_recorded.store(true, std::memory_order_release);
}

bool is_main_thread() {
  return main_recorded.load(std::memory_order_acquire) && pthread_equal(main_thread, pthread_self());
}

void set_current_thread_name(std::string_view name) { started_name = name; }

void clear_current_thread_name() { started_name.reset(); }

std::string_view current_thread_name() {
  if (started_name) return *started_name;
  if (is_main_thread()) return "main";
  return "<unnamed>";
}

long current_thread_id() { return static_cast<long>(syscall(SYS_gettid)); }

}  // namespace nurt::runtime
