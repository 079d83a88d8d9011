#include "runtime/failure.h"

#include <execinfo.h>

#include <cstdlib>
#include <mutex>

#include "runtime/stderr.h"
#include "runtime/thread_identity.h"

namespace nurt::runtime {
namespace {

// Reports of threads that fail at the same time follow one another whole.
std::mutex& report_lock() {
  static std::mutex lock;
  return lock;
}

thread_local bool writing_report = false;
bool first_report_written = false;  // guarded by report_lock()

enum class Backtrace { off, on };

// The backtrace setting is read once per process.
Backtrace backtrace_setting() {
  static const Backtrace setting = [] {
    const char* v = std::getenv("NURT_BACKTRACE");
    return (v != nullptr && v[0] != '\0' && std::string_view(v) != "0") ? Backtrace::on : Backtrace::off;
  }();
  return setting;
}

void write_backtrace() {
  void* frames[64];
  int n = ::backtrace(frames, 64);
  write_stderr("stack backtrace:\n");
  ::backtrace_symbols_fd(frames, n, 2);
}

void write_report(std::string_view message, const std::source_location& where) {
  if (writing_report) fatal_runtime_error("failure while reporting a failure");
  writing_report = true;
  {
    std::lock_guard guard(report_lock());
    std::string head = "\nthread '";
    head += current_thread_name();
    head += "' (";
    head += std::to_string(current_thread_id());
    head += ") failed at ";
    head += where.file_name();
    head += ':';
    head += std::to_string(where.line());
    head += ':';
    head += std::to_string(where.column());
    head += ":\n";
    head += message;
    head += '\n';
    // The report ignores write errors: there is nowhere else to say it.
    (void)write_stderr(head);
    if (backtrace_setting() == Backtrace::on) {
      write_backtrace();
    } else if (!first_report_written) {
      (void)write_stderr("note: run with `NURT_BACKTRACE=1` to display a backtrace\n");
    }
    first_report_written = true;
  }
  writing_report = false;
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
  std::string line = "fatal runtime error: ";
  line += what;
  line += ", aborting\n";
  (void)write_stderr(line);
  std::abort();
}

}  // namespace nurt::runtime
