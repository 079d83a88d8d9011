/*
 * One loop writes to descriptor 2 until all of the text is out, resuming after short writes and
 * EINTR; write_stderr and print_stderr differ only in how a nonzero error is reported.
 */
#include "runtime/stderr.h"

#include <unistd.h>

#include <cerrno>

#include "runtime/failure.h"

namespace nurt::runtime {
namespace {

// The error of the last failed write, or 0.
int write_all(std::string_view text) noexcept {
  while (!text.empty()) {
    ssize_t n = ::write(2, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // EBADF maps to 0, so a closed standard error looks like success.
      return errno == EBADF ? 0 : errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

WriteOutcome write_stderr(std::string_view text) noexcept {
  return write_all(text) == 0 ? WriteOutcome::written : WriteOutcome::failed;
}

void print_stderr(std::string_view text) {
  if (int error = write_all(text); error != 0) raise_failure("failed printing to stderr", system_error(error));
}

}  // namespace nurt::runtime
