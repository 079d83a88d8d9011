#include "runtime/stderr.h"

#include <cerrno>
#include <unistd.h>

namespace nurt::runtime {

WriteOutcome write_stderr(std::string_view text) noexcept {
  while (!text.empty()) {
    ssize_t n = ::write(2, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? WriteOutcome::written : WriteOutcome::failed;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return WriteOutcome::written;
}

}  // namespace nurt::runtime
