#include "runtime/stack_overflow.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "runtime/stderr.h"

namespace nurt::runtime {
namespace {

// What the fault handler reads of the faulting thread. Initial-exec TLS is a plain offset from
// the thread pointer, so reading it in a signal handler is safe.
struct OverflowGuard {
  std::uintptr_t guard_low = 0;  // the guard region, [guard_low, stack_low)
  std::uintptr_t stack_low = 0;  // the lowest address the stack may use
  const char* line = nullptr;
  std::size_t line_size = 0;
};
thread_local OverflowGuard current_guard __attribute__((tls_model("initial-exec")));

void restore_default(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

std::uintptr_t stack_pointer_of(const void* context) {
  const auto* interrupted = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(interrupted->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(interrupted->uc_mcontext.sp);
#else
#error "stack-overflow reporting needs the stack pointer of this architecture"
#endif
}

// A fault is an overflow when it hits the guard region, or when the stack pointer has already
// left the stack and the fault is at it: a frame larger than the guard region moves the
// stack pointer past the guard in one step, and its first access faults below it.
bool is_overflow(const OverflowGuard& guard, std::uintptr_t address, std::uintptr_t stack_pointer) {
  if (guard.line == nullptr) return false;
  if (address >= guard.guard_low && address < guard.stack_low) return true;
  constexpr std::uintptr_t kReach = 4096;  // the red zone below the stack pointer, and more
  return stack_pointer < guard.stack_low && address < guard.stack_low && address + kReach >= stack_pointer;
}

// Async-signal-safe calls only.
void on_fault(int signal_number, siginfo_t* info, void* context) {
  const OverflowGuard& guard = current_guard;
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  bool from_kernel = info->si_code > 0;
  if (from_kernel && is_overflow(guard, address, stack_pointer_of(context))) {
    (void)write_stderr(std::string_view(guard.line, guard.line_size));
  }
  // With the default action back in place, returning runs the faulting instruction again and
  // the signal ends the process. A signal that another process sent is raised once more: it
  // stays blocked until this handler returns.
  restore_default(signal_number);
  if (!from_kernel) raise(signal_number);
}

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// The calling thread's guard region: the pages just below the lowest address its stack may
// use. For the main thread the library derives that address from the stack limit; a thread
// the runtime started has a guard mapping of the reported size there.
bool find_guard_region(std::uintptr_t& guard_low, std::uintptr_t& stack_low) {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
  void* stack = nullptr;
  std::size_t stack_size = 0;
  std::size_t guard_size = 0;
  bool found = pthread_attr_getstack(&attributes, &stack, &stack_size) == 0 &&
               pthread_attr_getguardsize(&attributes, &guard_size) == 0;
  pthread_attr_destroy(&attributes);
  if (!found) return false;
  stack_low = reinterpret_cast<std::uintptr_t>(stack);
  guard_low = stack_low - std::max(guard_size, page_size());
  return true;
}

}  // namespace

void install_stack_overflow_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
  });
}

StackOverflowReporting::StackOverflowReporting(std::string_view thread_name) {
  line_ = "thread '";
  line_ += thread_name;
  line_ += "' has overflowed its stack\n";

  std::uintptr_t guard_low = 0;
  std::uintptr_t stack_low = 0;
  if (!find_guard_region(guard_low, stack_low)) return;

  // Without an alternate stack the handler could not run on an overflowed thread. When the
  // mapping cannot be had, the thread goes without the line and an overflow kills it silently.
  std::size_t page = page_size();
  std::size_t usable = std::max<std::size_t>(static_cast<std::size_t>(sysconf(_SC_SIGSTKSZ)), 64 * 1024);
  usable = (usable + page - 1) / page * page;
  void* mapping = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return;
  // A guard page of its own, so that an overrun of the handler's stack faults instead of
  // writing into whatever lies below.
  mprotect(mapping, page, PROT_NONE);
  stack_t alternate = {};
  alternate.ss_sp = static_cast<char*>(mapping) + page;
  alternate.ss_size = usable;
  if (sigaltstack(&alternate, nullptr) != 0) {
    munmap(mapping, usable + page);
    return;
  }
  alternate_stack_ = mapping;
  alternate_size_ = usable + page;
  current_guard = OverflowGuard{guard_low, stack_low, line_.data(), line_.size()};
}

StackOverflowReporting::~StackOverflowReporting() {
  current_guard = OverflowGuard{};
  if (alternate_stack_ == nullptr) return;
  stack_t disable = {};
  disable.ss_flags = SS_DISABLE;
  sigaltstack(&disable, nullptr);
  munmap(alternate_stack_, alternate_size_);
}

}  // namespace nurt::runtime
