// The built executable, started as a user or a desktop would start it, where no display can
// be opened: the run operation returns its error and start-up ends with 101. The runs with a
// display are the end-to-end tests.
#include <gtest/gtest.h>

#include "runtime/testing/child_process.h"

namespace nurt {
namespace {

using testing::ChildOptions;
using testing::ChildResult;

ChildOptions without_display() {
  ChildOptions options;
  // An empty name is no display: GTK finds nothing to open.
  options.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  return options;
}

TEST(Startup, WithoutADisplayTheRunOperationFailsWith101) {
  ChildResult r = testing::run_child({NURT_EXECUTABLE}, without_display());
  EXPECT_EQ(r.exit_code(), 101) << r.describe();
  EXPECT_NE(r.error.find("\nthread 'main' ("), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("running the application failed: EventLoopCreation { \"failed to initialise GTK: no display "
                         "could be opened\" }\n"),
            std::string::npos)
      << r.error;
  EXPECT_EQ(r.output, "");
}

TEST(Startup, EndsTheSameWithoutStandardStreams) {
  ChildOptions no_error = without_display();
  no_error.standard_error = ChildOptions::Stream::closed;
  EXPECT_EQ(testing::run_child({NURT_EXECUTABLE}, no_error).exit_code(), 101);

  ChildOptions none = without_display();
  none.standard_input = ChildOptions::Stream::closed;
  none.standard_output = ChildOptions::Stream::closed;
  none.standard_error = ChildOptions::Stream::closed;
  EXPECT_EQ(testing::run_child({NURT_EXECUTABLE}, none).exit_code(), 101);
}

}  // namespace
}  // namespace nurt
