/*
 * Checks that check_event_name accepts names from its character set and rejects empty, overlong
 * and out-of-set names.
 */
#include "shell/commands/rules/event_name.h"

#include <gtest/gtest.h>

#include <string>

namespace nurt::shell {
namespace {

TEST(EventName, AcceptsTheSafeSetAndRejectsTheRest) {
  using namespace std::string_view_literals;
  for (std::string_view good : {"a"sv, "window-resized"sv, "app:ready"sv, "menu/item_7"sv})
    EXPECT_TRUE(check_event_name(good).ok()) << good;
  const std::string long_name(257, 'a');
  // The sv literal keeps the embedded NUL byte, and the 257-character name paired with the
  // 256-character one below pins the length limit.
  for (std::string_view bad : {""sv, "a b"sv, "quote\""sv, "it's"sv, "back\\slash"sv, "<script>"sv, "é"sv, "a.b"sv,
                               "nul\0"sv, std::string_view(long_name)}) {
    SCOPED_TRACE(bad);
    auto s = check_event_name(bad);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind(), "InvalidEventName");
  }
  EXPECT_TRUE(check_event_name(std::string(256, 'a')).ok());
}

}  // namespace
}  // namespace nurt::shell
