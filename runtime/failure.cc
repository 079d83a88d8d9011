#include "runtime/failure.h"

#include <cstdlib>

#include "runtime/internal/report.h"
#include "runtime/stderr.h"
#include "runtime/thread_identity.h"

namespace nurt::runtime {
namespace {

void write_report(std::string_view message, const std::source_location& where) {
  // A failure raised while this thread writes its own report cannot be reported.
  if (internal::this_thread_is_reporting()) fatal_runtime_error("failure while writing a failure report");
  internal::ReportScope scope;
  std::string report = "\nthread '";
  report += current_thread_name();
  report += "' (";
  report += std::to_string(current_thread_id());
  report += ") failed at ";
  report += where.file_name();
  report += ':';
  report += std::to_string(where.line());
  report += ':';
  report += std::to_string(where.column());
  report += ":\n";
  report += message;
  report += '\n';
  // The report ignores write errors: there is nowhere else to say it.
  (void)write_stderr(report);
  internal::write_backtrace_or_note();
}

}  // namespace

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
