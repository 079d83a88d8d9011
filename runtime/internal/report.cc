#include "runtime/internal/report.h"

#include <execinfo.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "runtime/stderr.h"

namespace nurt::runtime::internal {
namespace {

std::mutex report_lock;
thread_local bool reporting = false;
bool first_report_written = false;  // guarded by report_lock

// NURT_BACKTRACE unset, empty or "0": no backtraces; anything else: a backtrace in every report.
bool backtraces_wanted() noexcept {
  static const bool wanted = [] {
    const char* value = std::getenv("NURT_BACKTRACE");
    return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
  }();
  return wanted;
}

}  // namespace

ReportScope::ReportScope() noexcept : owns_lock_(!reporting) {
  if (owns_lock_) {
    report_lock.lock();
    reporting = true;
  }
}

ReportScope::~ReportScope() {
  if (owns_lock_) {
    reporting = false;
    report_lock.unlock();
  }
}

bool this_thread_is_reporting() noexcept { return reporting; }

void write_backtrace_or_note() noexcept {
  // Write errors are ignored: a report has nowhere else to go.
  if (backtraces_wanted()) {
    void* frames[128];
    int count = ::backtrace(frames, 128);
    (void)write_stderr("stack backtrace:\n");
    // The descriptor form allocates nothing.
    ::backtrace_symbols_fd(frames, count, 2);
  } else if (!first_report_written) {
    (void)write_stderr("note: run with `NURT_BACKTRACE=1` to display a backtrace\n");
  }
  first_report_written = true;
}

void prepare_backtraces() noexcept {
  if (backtraces_wanted()) {
    void* frame[1];
    (void)::backtrace(frame, 1);
  }
}

}  // namespace nurt::runtime::internal
