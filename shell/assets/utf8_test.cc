/*
 * Checks replace_invalid_utf8 against a table of inputs and expected outputs, and checks is_utf8
 * against the same table. An input counts as well-formed exactly when replacing leaves it
 * unchanged, and every replaced result must itself be well-formed.
 */
#include "shell/assets/utf8.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

TEST(Utf8, ReplacesEachMaximalIllFormedSubsequenceOnce) {
  constexpr std::string_view R = "\xEF\xBF\xBD";
  // In "\xE0\x80\xAF", a lead of E0 needs a second byte from A0 to BF, so 80 cuts the prefix to E0
  // alone, giving one U+FFFD. Then 80 and AF each fail as leads, giving three in all.
  const std::pair<std::string_view, std::string> cases[] = {
      {"", ""},
      {"plain/ascii", "plain/ascii"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // 2, 3 and 4 bytes
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                                          // U+10FFFF
      {"a\xFF" "b", std::string("a") + std::string(R) + "b"},
      {"\xC3", std::string(R)},                                         // cut short
      {"\xE2\x82", std::string(R)},                                     // one prefix, one U+FFFD
      {"\xE2\x82x", std::string(R) + "x"},
      {"\xC0\xAF", std::string(R) + std::string(R)},                    // overlong
      {"\xE0\x80\xAF", std::string(R) + std::string(R) + std::string(R)},
      {"\xED\xA0\x80", std::string(R) + std::string(R) + std::string(R)},  // surrogate
      {"\xF4\x90\x80\x80", std::string(R) + std::string(R) + std::string(R) + std::string(R)},  // past U+10FFFF
      {"\x80", std::string(R)},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(in)));
    EXPECT_EQ(replace_invalid_utf8(in), out);
    // in == out holds only when nothing was replaced.
    EXPECT_EQ(is_utf8(in), in == out);
    EXPECT_TRUE(is_utf8(replace_invalid_utf8(in)));
  }
}

}  // namespace
}  // namespace nurt::shell
