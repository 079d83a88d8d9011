// How a process on the run-time library ends when something goes wrong: exact standard error
// and exit status, each in a child process running the fault probe; and what writing a report
// costs, in a child process running the report probe.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/child_process.h"
#include "runtime/testing/failure_report.h"

namespace nurt::runtime {
namespace {

using testing::ChildOptions;
using testing::ChildResult;
using testing::kBacktraceNote;
using testing::normalized_report;
using testing::run_child;

ChildResult probe(std::string scenario, ChildOptions options = {}) {
  return run_child({NURT_FAULT_PROBE, std::move(scenario)}, options);
}

// A failure in the probe's own code.
std::string report(std::string_view thread, std::string_view message) {
  return testing::failure_report(thread, "runtime/testing/fault_probe.cc", message);
}

TEST(Fault, FailureOnTheMainThreadIsReportedAndEndsWith101) {
  ChildResult r = probe("main-failure");
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  EXPECT_EQ(normalized_report(r.error), report("main", "the probe failed on purpose") + std::string(kBacktraceNote));
  // The main thread's id is the process id.
  EXPECT_NE(r.error.find("'main' (" + std::to_string(r.pid) + ")"), std::string::npos) << r.error;
  // The clean-up wrote out what waited in standard output's buffer.
  EXPECT_EQ(r.output, "buffered before the failure\n");
}

TEST(Fault, FailureOnAWorkerEndsOnlyThatThread) {
  ChildResult r = probe("worker-failure-then-return");
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
  EXPECT_EQ(normalized_report(r.error), report("failing worker", "the worker failed on purpose") + std::string(kBacktraceNote));
  // A character, not a one-character literal, before the string: g++ 12 warns falsely
  // (-Wrestrict) on the string insert that a literal there inlines.
  EXPECT_EQ(r.error.find('(' + std::to_string(r.pid) + ")"), std::string::npos) << "a thread id of its own";
}

// A report written where nothing may allocate or unwind, such as the display's I/O error
// handler, has the form of any other and allocates nothing, even as the first use of its
// thread's name in a fresh process.
TEST(Fault, ReportWithoutUnwindingHasTheSameFormAndAllocatesNothing) {
  struct Case {
    const char* thread;  // as the probe takes it
    const char* name;    // as the report gives it
  };
  for (const Case& c :
       {Case{"main", "main"}, Case{"started", "display watcher"}, Case{"foreign", "<unnamed>"}}) {
    SCOPED_TRACE(c.thread);
    ChildResult r = run_child({NURT_REPORT_PROBE, c.thread});
    EXPECT_EQ(r.exit_code(), 0) << r.describe();
    EXPECT_EQ(r.output, "allocations: 0\n");
    EXPECT_EQ(normalized_report(r.error),
              testing::failure_report(c.name, "runtime/testing/report_probe.cc", "lost the connection to the display :7") +
                  std::string(kBacktraceNote));
  }
  ChildResult main = run_child({NURT_REPORT_PROBE, "main"});
  EXPECT_NE(main.error.find("'main' (" + std::to_string(main.pid) + ")"), std::string::npos) << main.error;
}

TEST(Fault, TwoThreadsFailingAtOnceWriteTwoWholeReports) {
  ChildResult r = probe("two-failures");
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
  std::string a = report("first failing thread", std::string(200 * 1024, 'a'));
  std::string b = report("second failing thread", std::string(200 * 1024, 'b'));
  std::string got = normalized_report(r.error);
  bool a_first = got == a + std::string(kBacktraceNote) + b;
  bool b_first = got == b + std::string(kBacktraceNote) + a;
  EXPECT_TRUE(a_first || b_first) << got.substr(0, 300);
}

TEST(Fault, StackOverflowWritesOneLineAndDiesByTheSignal) {
  struct Case {
    const char* scenario;
    const char* line;
  };
  for (const Case& c :
       {Case{"worker-overflow", "thread 'deep recursion worker' has overflowed its stack\n"},
        Case{"worker-overflow-in-large-frames", "thread 'large frame worker' has overflowed its stack\n"},
        Case{"main-overflow", "thread 'main' has overflowed its stack\n"},
        Case{"main-overflow-in-large-frames", "thread 'main' has overflowed its stack\n"}}) {
    SCOPED_TRACE(c.scenario);
    ChildResult r = probe(c.scenario);
    EXPECT_EQ(r.signal(), SIGSEGV) << r.describe();
    EXPECT_EQ(r.error, c.line);
  }
}

TEST(Fault, EveryFormOfOperatorNewAbortsWithTheRequestedSize) {
  ChildOptions limited;
  limited.address_space_limit = rlim_t{1} << 30;
  struct Case {
    const char* form;
    const char* size;
  };
  for (const Case& c : {Case{"plain", "3221225472"}, Case{"array", "3221225472"}, Case{"aligned", "3221225472"},
                        Case{"nothrow", "3221225472"}, Case{"in-library", "3221225472"}}) {
    SCOPED_TRACE(c.form);
    ChildResult r = probe(std::string("allocate-") + c.form, limited);
    EXPECT_EQ(r.signal(), SIGABRT) << r.describe();
    EXPECT_EQ(r.error, "memory allocation of " + std::string(c.size) + " bytes failed\n" + std::string(kBacktraceNote));
    EXPECT_EQ(r.output, "") << "nothing is returned to the caller";
  }
}

TEST(Fault, AllocationFailureWritesABacktraceWhenAskedTo) {
  ChildOptions options;
  options.address_space_limit = rlim_t{1} << 30;
  options.environment = {{"NURT_BACKTRACE", "1"}};
  ChildResult r = probe("allocate-plain", options);
  EXPECT_EQ(r.signal(), SIGABRT) << r.describe();
  EXPECT_EQ(r.error.rfind("memory allocation of 3221225472 bytes failed\nstack backtrace:\n", 0), 0u) << r.error;
  EXPECT_NE(r.error.find("fault_probe"), std::string::npos) << "frames of the program";
  EXPECT_EQ(r.error.find("note:"), std::string::npos);
}

// The line comes at the throw, before anything is released.
TEST(Fault, ExceptionThatIsNotAFailureIsAFatalRuntimeError) {
  struct Case {
    const char* scenario;
    const char* line;
  };
  for (const Case& c :
       {Case{"foreign-exception",
             "fatal runtime error: an exception that is not a failure reached the top of thread 'main': "
             "not a failure, aborting\n"},
        Case{"foreign-exception-on-worker",
             "fatal runtime error: an exception that is not a failure reached the top of thread 'throwing worker': "
             "not a failure, aborting\n"}}) {
    SCOPED_TRACE(c.scenario);
    ChildResult r = probe(c.scenario);
    EXPECT_EQ(r.signal(), SIGABRT) << r.describe();
    EXPECT_EQ(r.error, c.line);
  }
}

TEST(Fault, BacktraceSettingIsReadOncePerProcess) {
  ChildOptions options;
  options.environment = {{"NURT_BACKTRACE", "1"}};
  ChildResult r = probe("backtrace-read-once", options);
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  std::string first = report("failing worker", "first") + "stack backtrace:\n";
  std::string second = report("main", "second") + "stack backtrace:\n";
  std::string got = normalized_report(r.error);
  ASSERT_EQ(got.rfind(first, 0), 0u) << got;
  // The probe turned the setting off between the two failures; the second still has one.
  EXPECT_NE(got.find(second, first.size()), std::string::npos) << got;
  EXPECT_EQ(got.find("note:"), std::string::npos) << got;
}

TEST(Fault, LineThroughTheStandardErrorStream) {
  ChildResult written = probe("stderr-line");
  EXPECT_EQ(written.exit_code(), 0) << written.describe();
  EXPECT_EQ(written.error, "a line through the standard-error stream\n");

  // A closed standard error drops the line and is no error; any other write error is an
  // unrecovered failure of the writing thread.
  ChildOptions closed;
  closed.standard_error = ChildOptions::Stream::closed;
  EXPECT_EQ(probe("stderr-line", closed).exit_code(), 0);
  ChildOptions full;
  full.standard_error = ChildOptions::Stream::full_device;
  EXPECT_EQ(probe("stderr-line", full).exit_code(), 101);
  // The broken-pipe signal is ignored, so the write fails instead of killing the process.
  ChildOptions broken;
  broken.standard_error = ChildOptions::Stream::broken_pipe;
  ChildResult r = probe("stderr-line", broken);
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
}

TEST(Fault, StatusStaysTheSameWhenStandardErrorCannotBeWritten) {
  struct Case {
    const char* scenario;
    int exit_code;  // or, when negative, the signal
    std::optional<rlim_t> address_space_limit;
  };
  for (const Case& c : {Case{"main-failure", 101, {}}, Case{"two-failures", 0, {}},
                        Case{"worker-overflow", -SIGSEGV, {}}, Case{"allocate-plain", -SIGABRT, rlim_t{1} << 30},
                        Case{"foreign-exception", -SIGABRT, {}}}) {
    for (ChildOptions::Stream stream :
         {ChildOptions::Stream::closed, ChildOptions::Stream::full_device, ChildOptions::Stream::broken_pipe}) {
      SCOPED_TRACE(std::string(c.scenario) + " with stream kind " + std::to_string(static_cast<int>(stream)));
      ChildOptions options;
      options.standard_error = stream;
      options.address_space_limit = c.address_space_limit;
      ChildResult r = probe(c.scenario, options);
      if (c.exit_code >= 0) {
        EXPECT_EQ(r.exit_code(), c.exit_code) << r.describe();
      } else {
        EXPECT_EQ(r.signal(), -c.exit_code) << r.describe();
      }
    }
  }
}

TEST(Fault, ClosedStandardDescriptorsAreOpenedOnTheNullDevice) {
  ChildOptions options;
  options.standard_input = ChildOptions::Stream::closed;
  options.standard_output = ChildOptions::Stream::closed;
  options.standard_error = ChildOptions::Stream::closed;
  ChildResult r = probe("standard-descriptors", options);
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
}

TEST(Fault, ProcessExitFlushesStandardOutputAndSkipsExitHandlers) {
  ChildResult r = probe("exit-process");
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  EXPECT_EQ(r.output, "buffered before the exit\n");
  EXPECT_EQ(r.error, "");
}

}  // namespace
}  // namespace nurt::runtime
