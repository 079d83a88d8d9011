// The context step's ways of ending the process, in a child process running the step probe:
// exact standard error and exit status.
#include "src/lib/context_creation_thread.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/child_process.h"
#include "runtime/testing/failure_report.h"
#include "shell/records/semver.h"

namespace nurt {
namespace {

using testing::ChildOptions;
using testing::ChildResult;
using testing::failure_report;
using testing::kBacktraceNote;
using testing::normalized_report;
using testing::run_child;

ChildResult probe(std::string scenario, ChildOptions options = {}) {
  return run_child({NURT_CONTEXT_STEP_PROBE, std::move(scenario)}, options);
}

TEST(ContextStep, AbnormalEndGivesTheWorkersReportThenTheLineAnd101) {
  ChildResult r = probe("creation-fails");
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  std::string diagnostic = shell::parse_semver("zero.five.zero").error().diagnostic();
  EXPECT_EQ(normalized_report(r.error),
            failure_report("create-context", "runtime/failure.h", "a required result was an error: " + diagnostic) +
                std::string(kBacktraceNote) + std::string(kContextCreationFailedLine));
  // A character, not a one-character literal, before the string: g++ 12 warns falsely
  // (-Wrestrict) on the string insert that a literal there inlines.
  EXPECT_EQ(r.error.find('(' + std::to_string(r.pid) + ")"), std::string::npos) << "the worker reports, not main";
  EXPECT_EQ(r.output, "") << "the step does not return";
}

TEST(ContextStep, ThreadThatCannotStartIsAFailureOfTheMainThread) {
  ChildResult r = probe("thread-cannot-start");
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  EXPECT_EQ(normalized_report(r.error),
            failure_report("main", "src/lib/context_creation_thread.h",
                           "unable to create thread with 8MiB stack: ResourceUnavailable { errno: 11, \"Resource "
                           "temporarily unavailable\" }") +
                std::string(kBacktraceNote));
  EXPECT_NE(r.error.find("'main' (" + std::to_string(r.pid) + ")"), std::string::npos) << r.error;
  EXPECT_EQ(r.output, "");
}

TEST(ContextStep, ExitCodesStayWithoutAUsableStandardError) {
  struct Case {
    const char* scenario;
    ChildOptions::Stream stream;
  };
  // With a full device the fixed line cannot be written, which fails the main thread: 101 too.
  for (const Case& c : {Case{"creation-fails", ChildOptions::Stream::closed},
                        Case{"creation-fails", ChildOptions::Stream::full_device},
                        Case{"thread-cannot-start", ChildOptions::Stream::closed}}) {
    SCOPED_TRACE(c.scenario);
    ChildOptions options;
    options.standard_error = c.stream;
    ChildResult r = probe(c.scenario, options);
    EXPECT_EQ(r.exit_code(), 101) << r.describe();
    EXPECT_EQ(r.output, "");
  }
}

TEST(ContextStep, WorkerHasItsOwn8MiBStackWhateverTheStackLimit) {
  ChildOptions options;
  options.stack_limit = 2048 * 1024;  // ulimit -s 2048
  ChildResult r = probe("deep-stack", options);
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
  // The main thread keeps the process's name for ps and top; the worker carries its own.
  std::string program = std::string(NURT_CONTEXT_STEP_PROBE);
  program = program.substr(program.rfind('/') + 1).substr(0, 15);
  EXPECT_EQ(r.output, "main thread kernel name: " + program +
                          "\n"
                          "stack size: 8388608\n"
                          "kernel name: create-context\n"
                          "runtime name: create-context\n"
                          "on the main thread: no\n"
                          "used 7864320 bytes of stack\n"
                          "the context reached the main thread\n");
  EXPECT_EQ(r.error, "");
}

}  // namespace
}  // namespace nurt
