// The built executable, started as a user or a desktop would start it.
#include <gtest/gtest.h>

#include "runtime/testing/child_process.h"

namespace nurt {
namespace {

using testing::ChildOptions;
using testing::ChildResult;

TEST(Startup, BuildsTheContextAndEndsWithZero) {
  ChildResult r = testing::run_child({NURT_EXECUTABLE});
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.error, "");
}

TEST(Startup, RunsTheSameWithoutStandardStreams) {
  ChildOptions no_error;
  no_error.standard_error = ChildOptions::Stream::closed;
  EXPECT_EQ(testing::run_child({NURT_EXECUTABLE}, no_error).exit_code(), 0);

  ChildOptions none;
  none.standard_input = ChildOptions::Stream::closed;
  none.standard_output = ChildOptions::Stream::closed;
  none.standard_error = ChildOptions::Stream::closed;
  EXPECT_EQ(testing::run_child({NURT_EXECUTABLE}, none).exit_code(), 0);
}

}  // namespace
}  // namespace nurt
