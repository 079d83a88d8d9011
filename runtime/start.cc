#include "runtime/start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>

#include "runtime/failure.h"
#include "runtime/internal/report.h"
#include "runtime/process.h"
#include "runtime/stack_overflow.h"
#include "runtime/thread_identity.h"

namespace nurt::runtime {
namespace {

// A closed descriptor 0, 1 or 2 would be taken by the next file or socket the process opens
// (the display connection, a database), and reports would then be written into it.
void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Lower descriptors are open by now, so this one is the lowest free.
    int opened = open("/dev/null", O_RDWR);
    if (opened == -1) std::abort();
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

std::string about_this_thread(std::string_view what) {
  std::string text(what);
  text += " thread '";
  text += current_thread_name();
  text += "'";
  return text;
}

// The C++ library ends the process through here: for an exception that reached the top of a
// thread with no guard that takes it, or one that left a frame that may not throw. Nothing
// has unwound; nothing is released.
[[noreturn]] void on_terminate() noexcept {
  if (std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const Failure&) {
      fatal_runtime_error(about_this_thread("a failure could not unwind to the top of"));
    } catch (const std::exception& e) {
      fatal_runtime_error(about_this_thread("an exception that is not a failure reached the top of") + ": " +
                          e.what());
    } catch (...) {
      fatal_runtime_error(about_this_thread("an exception that is not a failure reached the top of"));
    }
  }
  fatal_runtime_error(about_this_thread("the C++ library ended the program on"));
}

}  // namespace

int start(void (*entry)()) {
  open_missing_standard_descriptors();
  // A write to a closed pipe then fails with EPIPE, which the report rules deal with, instead
  // of killing the process.
  signal(SIGPIPE, SIG_IGN);
  // Before any other thread exists. The kernel name of the main thread stays the process
  // name, which is what `ps` and `pgrep` show; reports call it "main" by this record.
  record_main_thread();
  std::set_terminate(on_terminate);
  internal::prepare_backtraces();
  install_stack_overflow_handler();
  // Kept for the life of the process.
  static StackOverflowReporting* const main_reporting = new StackOverflowReporting("main");
  (void)main_reporting;

  int status = 0;
  try {
    entry();
  } catch (const Failure&) {
    // The report was written where the failure was raised; the payload goes here.
    status = 101;
  }
  run_exit_cleanup();
  return status;
}

}  // namespace nurt::runtime
