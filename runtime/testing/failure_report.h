// What the tests of how a process ends compare its standard error with: failure reports with
// the parts that change from build to build and from run to run written as placeholders, and
// the note that follows the first report of a process.
//
//   EXPECT_EQ(normalized_report(r.error),
//             failure_report("main", "runtime/testing/fault_probe.cc", "it broke") + std::string(kBacktraceNote));
#pragma once

#include <string>
#include <string_view>

namespace nurt::testing {

inline constexpr std::string_view kBacktraceNote = "note: run with `NURT_BACKTRACE=1` to display a backtrace\n";

// `text` with the id of each failing thread written as TID, and the line and column of each
// position in a .cc or .h file as L and C.
std::string normalized_report(const std::string& text);

// The report of a failure of thread `thread` at a position in `file` with `message`, as
// normalized_report writes it.
std::string failure_report(std::string_view thread, std::string_view file, std::string_view message);

}  // namespace nurt::testing
