/*
 * Tests raise_failure's report and the Failure it throws by capturing standard error in this
 * process through gtest's capture hooks. They check the heading with the thread's name, id and
 * location; that the note is not repeated; that a name set on a thread wins over the '<unnamed>'
 * placeholder; and that require_success reports one location for every caller.
 */
#include "runtime/failure.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/thread_identity.h"

namespace nurt::runtime {
namespace {

// Raises, checks that the caught Failure carries the message, and returns what was written to
// standard error in the meantime.
std::string raise_and_capture(std::string_view message) {
  testing::internal::CaptureStderr();
  try {
    raise_failure(std::string(message));
  } catch (const Failure& f) {
    EXPECT_EQ(f.message(), message);
  }
  return testing::internal::GetCapturedStderr();
}

TEST(Failure, ReportNamesThreadLocationAndMessage) {
  // Records this thread as the main one, so the report names it 'main'.
  record_main_thread();
  std::string report = raise_and_capture("it broke");
  std::string head = "\nthread 'main' (" + std::to_string(current_thread_id()) + ") failed at runtime/failure_test.cc:";
  // rfind from position 0 tests that the report starts with the heading.
  EXPECT_EQ(report.rfind(head, 0), 0u) << report;
  EXPECT_NE(report.find(":\nit broke\n"), std::string::npos) << report;
}

TEST(Failure, NoteComesAfterTheFirstReportOnly) {
  std::string first = raise_and_capture("one");
  std::string second = raise_and_capture("two");
  // Whichever test ran first in this process printed the note; this one never does twice.
  EXPECT_EQ(second.find("note:"), std::string::npos) << second;
  (void)first;
}

TEST(Failure, StartedNameWinsOverPlaceholder) {
  std::string report;
  std::thread t([&] {
    set_current_thread_name("context creation worker");
    report = raise_and_capture("x");
  });
  t.join();
  EXPECT_NE(report.find("thread 'context creation worker' ("), std::string::npos) << report;

  std::thread u([&] { report = raise_and_capture("y"); });
  u.join();
  EXPECT_NE(report.find("thread '<unnamed>' ("), std::string::npos) << report;
}

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return Error("NotADigit", std::string("not a digit: ") + c);
  return c - '0';
}

TEST(Failure, RequireSuccessReportsOneLocationWithTheDiagnosticForm) {
  EXPECT_EQ(require_success(parse_digit('7')), 7);
  auto report_for = [](char c) {
    testing::internal::CaptureStderr();
    EXPECT_THROW((void)require_success(parse_digit(c)), Failure);
    std::string r = testing::internal::GetCapturedStderr();
    auto at = r.find(" failed at ");
    return r.substr(at);
  };
  std::string a = report_for('x');
  std::string b = report_for('y');
  EXPECT_NE(a.find("runtime/failure.h:"), std::string::npos) << a;
  EXPECT_NE(a.find("a required result was an error: NotADigit { \"not a digit: x\" }\n"), std::string::npos) << a;
  // Same location line for every caller.
  EXPECT_EQ(a.substr(0, a.find('\n')), b.substr(0, b.find('\n')));
}

}  // namespace
}  // namespace nurt::runtime
