// Kept apart from the replaced operators new, so that a program that only reports a failed
// allocation of its own does not take them in as well.
#include "runtime/allocation_failure.h"

#include <cstdlib>
#include <string_view>

#include "runtime/internal/report.h"
#include "runtime/stderr.h"

namespace nurt::runtime {

void allocation_failed(std::size_t size) noexcept {
  // Nothing here may allocate: the line is formed on the stack.
  char digits[24];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0);
  {
    internal::ReportScope scope;
    (void)write_stderr("memory allocation of ");
    (void)write_stderr(std::string_view(first, static_cast<std::size_t>(digits + sizeof digits - first)));
    (void)write_stderr(" bytes failed\n");
    internal::write_backtrace_or_note();
  }
  std::abort();
}

}  // namespace nurt::runtime
