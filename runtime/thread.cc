#include "runtime/thread.h"

#include <cstring>

#include "runtime/stack_overflow.h"
#include "runtime/thread_identity.h"

namespace nurt::runtime::internal {
namespace {

// Everything the new thread takes over; nothing else of the starting thread reaches it.
struct StartBlock {
  std::string name;
  std::unique_ptr<ThreadBody> body;
};

// The kernel keeps 15 bytes of a thread's name; cut at a character boundary.
void set_kernel_thread_name(std::string_view name) {
  constexpr std::size_t kKept = 15;
  std::size_t size = std::min(name.size(), kKept);
  if (size < name.size()) {
    while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80) --size;
  }
  char kept[kKept + 1];
  std::memcpy(kept, name.data(), size);
  kept[size] = '\0';
  // Without it the thread is merely unnamed to debuggers and process viewers.
  (void)pthread_setname_np(pthread_self(), kept);
}

extern "C" void* run_started_thread(void* raw) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
  set_kernel_thread_name(block->name);
  StackOverflowReporting overflow_reporting(block->name);
  // Reports read the name where the block holds it; the view is cleared before the block goes.
  set_current_thread_name(block->name);
  block->body->run();
  // What the function captured goes while the overflow reporting and the name still stand.
  block->body.reset();
  clear_current_thread_name();
  return nullptr;
}

}  // namespace

Result<pthread_t> start_thread(std::string name, std::size_t stack_size, std::unique_ptr<ThreadBody> body) {
  install_stack_overflow_handler();
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return system_error(error);
  // Given always, so that neither RLIMIT_STACK nor the library's default applies.
  if (int error = pthread_attr_setstacksize(&attributes, stack_size); error != 0) {
    pthread_attr_destroy(&attributes);
    return system_error(error);
  }
  auto block = std::make_unique<StartBlock>(StartBlock{std::move(name), std::move(body)});
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, run_started_thread, block.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) return system_error(error);
  // The new thread owns the block now.
  (void)block.release();
  return thread;
}

}  // namespace nurt::runtime::internal
