#include "runtime/failure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/internal/report.h"
#include "runtime/stderr.h"
#include "runtime/thread_identity.h"

namespace nurt::runtime {
namespace {

// A report formed in a buffer on the stack, so that writing it allocates nothing. It goes out
// in one write when it fits, which keeps it whole beside other processes writing to the same
// standard error.
class ReportText {
 public:
  ReportText() = default;
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

  ReportText& operator<<(std::string_view text) noexcept {
    while (!text.empty()) {
      if (used_ == sizeof buffer_) flush();
      std::size_t n = std::min(text.size(), sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, text.data(), n);
      used_ += n;
      text.remove_prefix(n);
    }
    return *this;
  }

  ReportText& operator<<(unsigned long number) noexcept {
    char digits[24];
    char* first = digits + sizeof digits;
    do {
      *--first = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    return *this << std::string_view(first, static_cast<std::size_t>(digits + sizeof digits - first));
  }

  // The report ignores write errors: there is nowhere else to say it.
  void flush() noexcept {
    (void)write_stderr(std::string_view(buffer_, used_));
    used_ = 0;
  }

 private:
  char buffer_[1024];
  std::size_t used_ = 0;
};

// Under the caller's ReportScope.
void write_report_text(std::initializer_list<std::string_view> message, const std::source_location& where) noexcept {
  ReportText report;
  report << "\nthread '" << current_thread_name() << "' (" << static_cast<unsigned long>(current_thread_id())
         << ") failed at " << where.file_name() << ":" << static_cast<unsigned long>(where.line()) << ":"
         << static_cast<unsigned long>(where.column()) << ":\n";
  for (std::string_view piece : message) report << piece;
  report << "\n";
  report.flush();
  internal::write_backtrace_or_note();
}

void write_report(std::string_view message, const std::source_location& where) {
  // A failure raised while this thread writes its own report cannot be reported.
  if (internal::this_thread_is_reporting()) fatal_runtime_error("failure while writing a failure report");
  internal::ReportScope scope;
  write_report_text({message}, where);
}

}  // namespace

void write_failure_report(std::initializer_list<std::string_view> message, std::source_location where) noexcept {
  internal::ReportScope scope;
  write_report_text(message, where);
}

void raise_failure(std::string message, std::source_location where) {
  write_report(message, where);
  throw Failure(std::move(message));
}

void raise_failure(std::string_view text, const Error& error, std::source_location where) {
  std::string message(text);
  message += ": ";
  message += error.diagnostic();
  raise_failure(std::move(message), where);
}

void fatal_runtime_error(std::string_view what) noexcept {
  {
    internal::ReportScope scope;
    std::string line = "fatal runtime error: ";
    line += what;
    line += ", aborting\n";
    (void)write_stderr(line);
  }
  std::abort();
}

}  // namespace nurt::runtime
