// The system's one mechanism for an unrecovered failure.
//
// `raise_failure` writes the failure report to standard error at once, on the raising thread,
// and then unwinds as a `Failure` to the top of the thread, releasing what each frame owns.
// Only the run-time library's guards catch it: the start routine turns it into status 101,
// a thread started by the runtime turns it into the abnormal-end mark of its join handle.
// Where nothing may unwind, `write_failure_report` writes the same report and returns, and the
// caller ends the process.
//
//   Version v = runtime::require_success(parse_version(text));
#pragma once

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace nurt::runtime {

// The unwinding payload. Deliberately not a std::exception, so that no `catch (std::exception&)`
// on the way up can swallow it.
class Failure {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Writes the report for `message` raised at `where`, then throws `Failure`.
[[noreturn]] void raise_failure(std::string message,
                                std::source_location where = std::source_location::current());

// As above, with ": " and the error's diagnostic form after the fixed text.
[[noreturn]] void raise_failure(std::string_view text, const Error& error,
                                std::source_location where = std::source_location::current());

// Writes the report that `raise_failure` writes, for the message made of `message`'s pieces in
// order, and returns. For a failure inside a C library's callback that may neither return nor
// be left by an exception; the caller ends the process after it. Allocates nothing.
void write_failure_report(std::initializer_list<std::string_view> message,
                          std::source_location where = std::source_location::current()) noexcept;

// Every step that must succeed goes through here, so all of them report this one location.
template <class T>
T require_success(Result<T>&& result) {
  if (!result) {
    raise_failure("a required result was an error", result.error(), std::source_location::current());
  }
  return std::move(result).value();
}

// Writes one line reporting a fatal run-time error, then aborts: nothing unwinds.
[[noreturn]] void fatal_runtime_error(std::string_view what) noexcept;

}  // namespace nurt::runtime
