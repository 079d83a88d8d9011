/*
 * Compares a scheme response with what a test expects one field at a time, so each mismatch is
 * reported on its own.
 */
#include "shell/bridge/testing/expected_response.h"

#include <gtest/gtest.h>

namespace nurt::shell::testing {

void expect_response(const SchemeResponse& got, const ExpectedResponse& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.content_type, want.content_type);
  ExpectedHeaders headers;
  for (const ResponseHeader& h : got.headers) headers.emplace_back(h.name.view(), h.value.view());
  EXPECT_EQ(headers, want.headers);
  EXPECT_EQ(got.body, want.body);
}

}  // namespace nurt::shell::testing
