// The asset decoder when its working memory runs out, in a child process running the decoder
// memory probe: exact standard error and how the process ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/child_process.h"
#include "runtime/testing/failure_report.h"

namespace nurt::context {
namespace {

using testing::ChildOptions;
using testing::ChildResult;
using testing::kBacktraceNote;
using testing::run_child;

ChildResult probe(long refused_request, ChildOptions options = {}) {
  return run_child({NURT_DECODER_MEMORY_PROBE, std::to_string(refused_request)}, options);
}

// The size the probe refused, from its first line, "refused N".
std::string refused_size(const ChildResult& r) {
  constexpr std::string_view kPrefix = "refused ";
  const std::size_t end = r.output.find('\n');
  if (!r.output.starts_with(kPrefix) || end == std::string::npos) return "(no refusal in the output)";
  return r.output.substr(kPrefix.size(), end - kPrefix.size());
}

// How many requests a whole decode of the page makes.
long requests_of_a_whole_decode() {
  ChildResult r = probe(0);
  EXPECT_EQ(r.exit_code(), 0) << r.describe();
  constexpr std::string_view kPrefix = "decoded after ";
  if (!r.output.starts_with(kPrefix)) return 0;
  return std::stol(r.output.substr(kPrefix.size()));
}

TEST(DecoderMemory, ARefusedRequestEndsTheProcessWithTheAllocationLineAndNothingMore) {
  const long requests = requests_of_a_whole_decode();
  ASSERT_GE(requests, 2) << "the decoder's state and at least one buffer";
  // The decoder's own state first, and the last buffer it asks for while decoding.
  for (long refused : {1L, requests}) {
    SCOPED_TRACE(refused);
    ChildResult r = probe(refused);
    EXPECT_EQ(r.signal(), SIGABRT) << r.describe();
    EXPECT_EQ(r.error, "memory allocation of " + refused_size(r) + " bytes failed\n" + std::string(kBacktraceNote));
    // Neither a page nor an allocation from the C++ heap after the refusal.
    EXPECT_EQ(r.output, "refused " + refused_size(r) + "\n");
  }
}

TEST(DecoderMemory, ARefusedRequestWritesABacktraceWhenAskedTo) {
  ChildOptions options;
  options.environment = {{"NURT_BACKTRACE", "1"}};
  ChildResult r = probe(1, options);
  EXPECT_EQ(r.signal(), SIGABRT) << r.describe();
  const std::string line = "memory allocation of " + refused_size(r) + " bytes failed\n";
  EXPECT_EQ(r.error.rfind(line + "stack backtrace:\n", 0), 0u) << r.error;
  EXPECT_NE(r.error.find("decoder_memory_probe"), std::string::npos) << "frames of the program";
  EXPECT_EQ(r.error.find("note:"), std::string::npos);
  EXPECT_EQ(r.output, "refused " + refused_size(r) + "\n");
}

}  // namespace
}  // namespace nurt::context
