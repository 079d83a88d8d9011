// Stack-overflow reporting for the main thread and every thread the runtime starts.
//
// A thread that runs past the end of its stack faults in the guard region below it. The fault
// handler runs on the thread's alternate signal stack, writes one line naming the thread, and
// lets the fault kill the process: nothing unwinds and the status is the signal's.
//
//   install_stack_overflow_handler();
//   StackOverflowReporting reporting("worker");  // for as long as the thread runs
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nurt::runtime {

// Installs the process-wide handler for the fault signals. Runs once, however often called.
void install_stack_overflow_handler();

// Stack-overflow reporting for the calling thread while the object lives: its alternate
// signal stack, the guard region of its stack and the line that names it. Create it on the
// thread itself, as the first thing the thread does.
class StackOverflowReporting {
 public:
  explicit StackOverflowReporting(std::string_view thread_name);
  ~StackOverflowReporting();
  StackOverflowReporting(const StackOverflowReporting&) = delete;
  StackOverflowReporting& operator=(const StackOverflowReporting&) = delete;

 private:
  std::string line_;
  void* alternate_stack_ = nullptr;  // the mapping, with its own guard page at the bottom
  std::size_t alternate_size_ = 0;
};

}  // namespace nurt::runtime
