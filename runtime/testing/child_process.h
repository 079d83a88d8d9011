// Runs a program in a child process for tests of how a process ends: its exit status, and
// what it wrote to standard output and standard error.
//
//   ChildOptions options;
//   options.standard_error = ChildOptions::Stream::closed;
//   ChildResult r = run_child({probe_path, "main-failure"}, options);
//   EXPECT_EQ(r.exit_code(), 101) << r.describe();
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nurt::testing {

struct ChildOptions {
  // broken_pipe: a pipe whose reading end is closed, so that every write fails with EPIPE.
  enum class Stream { captured, closed, null_device, full_device, broken_pipe };
  Stream standard_input = Stream::null_device;
  Stream standard_output = Stream::captured;
  Stream standard_error = Stream::captured;
  // RLIMIT_AS and RLIMIT_STACK of the child, in bytes, when set.
  std::optional<rlim_t> address_space_limit;
  std::optional<rlim_t> stack_limit;
  // Added to the environment. NURT_BACKTRACE is removed unless given here, so that the tests
  // see the same reports whatever the caller's environment holds.
  std::vector<std::pair<std::string, std::string>> environment;
};

struct ChildResult {
  int pid = 0;
  int wait_status = 0;
  std::string output;  // standard output, when captured
  std::string error;   // standard error, when captured

  std::optional<int> exit_code() const;
  std::optional<int> signal() const;
  // The status and both streams, for a failing expectation.
  std::string describe() const;
};

// Runs `argv` (argv[0] is the program's path) and waits for it to end. The child never
// leaves a core file.
ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace nurt::testing
