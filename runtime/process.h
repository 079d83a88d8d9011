// How the process ends.
#pragma once

namespace nurt::runtime {

// Writes out what waits in standard output's buffer. Runs at most once per process; a caller
// that arrives while it runs waits for it.
void run_exit_cleanup() noexcept;

// The one-time clean-up, then the end of the process with `code`. Nothing on the calling
// thread unwinds and no static destructor runs.
[[noreturn]] void exit_process(int code) noexcept;

}  // namespace nurt::runtime
