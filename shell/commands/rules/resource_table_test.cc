/*
 * Checks that ids stay unique after a close, and that `get` tells a missing id apart from a
 * resource of the wrong type, using two trivial resource kinds.
 */
#include "shell/commands/rules/resource_table.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

struct Apple : Resource {
  std::string_view kind() const override { return "apple"; }
};
struct Pear : Resource {
  std::string_view kind() const override { return "pear"; }
};

TEST(ResourceTable, IdsAreNeverReused) {
  ResourceTable t;
  ResourceId a = *t.add(std::make_shared<Apple>());
  ResourceId b = *t.add(std::make_shared<Apple>());
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(t.close(a).ok());
  // `c` differs from the closed `a`, so ids are not reused; the size of 2 counts `b` and `c`.
  ResourceId c = *t.add(std::make_shared<Apple>());
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(t.size(), 2u);
}

TEST(ResourceTable, LookupChecksIdAndType) {
  ResourceTable t;
  ResourceId a = *t.add(std::make_shared<Apple>());
  EXPECT_TRUE(t.get<Apple>(a).ok());
  auto wrong = t.get<Pear>(a);
  ASSERT_FALSE(wrong.ok());
  // The id is 1 because the counter starts at 0 and is incremented before use; "apple" starts with
  // a vowel, so the message says "an".
  EXPECT_EQ(wrong.error().message(), "resource 1 is an apple");
  EXPECT_EQ(t.get<Apple>(99).error().kind(), "UnknownResource");
  ASSERT_TRUE(t.close(a).ok());
  EXPECT_FALSE(t.get<Apple>(a).ok());
  EXPECT_EQ(t.close(a).error().kind(), "UnknownResource") << "closing twice is an error, not a crash";
}

}  // namespace
}  // namespace nurt::shell
