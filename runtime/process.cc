#include "runtime/process.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <mutex>

namespace nurt::runtime {

void run_exit_cleanup() noexcept {
  static std::once_flag once;
  std::call_once(once, [] {
    // A write error here has no one left to hear about it.
    std::cout.flush();
    std::fflush(stdout);
  });
}

void exit_process(int code) noexcept {
  run_exit_cleanup();
  ::_exit(code);
}

}  // namespace nurt::runtime
