/*
 * Checks that each way a web process ends yields its exact sentence.
 */
#include "shell/web_process/process_end.h"

#include <gtest/gtest.h>

#include <string>

namespace nurt::shell {
namespace {

TEST(DeadPage, OneSentenceForEachWayTheProcessEnds) {
  struct Case {
    WebProcessEnd end;
    std::string_view sentence;
  };
  // The sentences are compared in full, so any change in wording fails here; a new enumerator is
  // not checked until a case is added for it.
  const Case cases[] = {
      {WebProcessEnd::crashed, "This page stopped because the process that showed it ended unexpectedly."},
      {WebProcessEnd::exceeded_memory_limit, "This page stopped because it used more memory than the web engine allows."},
      {WebProcessEnd::terminated_by_api, "This page stopped because the process that showed it was ended."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sentence));
    EXPECT_EQ(dead_page_sentence(c.end), c.sentence);
  }
}

}  // namespace
}  // namespace nurt::shell
