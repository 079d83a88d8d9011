/*
 * Table-driven tests of GlobPattern. Each match case is parsed, checked against its label and
 * checked to keep its text. Each error case must fail with kind "GlobError" and an exact message,
 * byte offset included. Further tests cover copying, moving, equality by text, and a long label
 * that would be far too slow for a matcher that tried every split among the stars.
 */
#include "shell/permissions/glob.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

struct MatchCase {
  std::string_view pattern;
  std::string_view label;
  // The expected result of matching label against pattern.
  bool matches;
};

// POSIX fnmatch with no flags: no path rules, backslash escapes, bracket expressions.
constexpr MatchCase kMatchCases[] = {
    // Plain text: the whole label, letter case counts.
    {"main", "main", true},
    {"main", "Main", false},
    {"main", "MAIN", false},
    {"main", "mai", false},
    {"main", "mainx", false},
    {"main", "main ", false},
    {"main", "", false},
    {"", "", true},
    {"", "a", false},
    // "?" is exactly one character.
    {"?", "", false},
    {"?", "a", true},
    {"?", "ab", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    // "*" is any run, the empty one included.
    {"*", "", true},
    {"*", "abc", true},
    {"a*", "a", true},
    {"a*b", "ab", true},
    {"a*b", "axxb", true},
    {"a*b", "axxbc", false},
    {"*a*b*", "xaybz", true},
    {"*in", "main", true},
    {"m*n", "main", true},
    {"m*n", "mainx", false},
    {"**", "x", true},
    {"*?*", "", false},
    {"*?*", "a", true},
    {"*ab", "aab", true},
    {"*aab", "aaab", true},
    {"a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    // No path rules: "/" and a leading "." are ordinary characters.
    {"*", "/", true},
    {"a?b", "a/b", true},
    {"a/*", "a/b/c", true},
    {"*", ".hidden", true},
    {"?hidden", ".hidden", true},
    // Bracket expressions.
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[abc]", "", false},
    {"[a-c]", "b", true},
    {"[a-c]", "B", false},
    {"[a-cx-z]", "y", true},
    {"[!a-c]", "d", true},
    {"[!a-c]", "b", false},
    {"[!a-c]", "", false},
    {"[^a-c]", "d", true},
    {"[^a-c]", "a", false},
    {"[]]", "]", true},
    {"[]a]", "a", true},
    {"[!]]", "]", false},
    {"[!]]", "a", true},
    {"[]-a]", "_", true},
    {"[a-]", "-", true},
    {"[-a]", "-", true},
    {"[a-]", "b", false},
    {"[*]", "*", true},
    {"[*]", "a", false},
    {"[?]", "a", false},
    {"[[]", "[", true},
    {"[\\]]", "]", true},
    {"[a\\-c]", "-", true},
    {"[a\\-c]", "b", false},
    // POSIX class names, C locale.
    {"[[:digit:]]", "5", true},
    {"[[:digit:]]", "x", false},
    {"[[:alpha:][:digit:]]", "x", true},
    {"[[:alpha:][:digit:]_]", "_", true},
    {"[![:space:]]", " ", false},
    {"[![:space:]]", "x", true},
    {"[[:upper:]]", "a", false},
    {"[[:lower:]]", "a", true},
    {"[[:xdigit:]]", "F", true},
    {"[[:xdigit:]]", "g", false},
    {"[[:punct:]]", "!", true},
    {"[[:alnum:]]", "\xc3\xa9", false},
    {"[[.a.]]", "a", true},
    {"[[=a=]b]", "b", true},
    // Escapes.
    {"\\*", "*", true},
    {"\\*", "a", false},
    {"\\?", "?", true},
    {"\\?", "a", false},
    {"\\[", "[", true},
    {"\\\\", "\\", true},
    {"\\a", "a", true},
    {"ma\\in", "main", true},
    {"ma\\in", "ma\\in", false},
    // Characters, not bytes.
    {"?", "\xc3\xa9", true},
    {"??", "\xc3\xa9", false},
    {"[\xc3\xa9-\xc3\xaa]", "\xc3\xaa", true},
    {"[\xc3\xa9-\xc3\xaa]", "e", false},
    {"*\xc3\xa9", "caf\xc3\xa9", true},
    // A label that is not UTF-8 matches nothing.
    {"*", "\xff", false},
    {"?", "\xc3", false},
    {"main", "ma\xffin", false},
};

TEST(GlobPattern, MatchesLikeFnmatchWithoutPathRules) {
  for (const MatchCase& c : kMatchCases) {
    // Names the failing pattern and label, since one test runs the whole table.
    SCOPED_TRACE(testing::Message() << "pattern \"" << c.pattern << "\" label \"" << c.label << "\"");
    auto p = GlobPattern::parse(c.pattern);
    // Every pattern in the match table must parse; the first one that fails stops the loop and
    // prints the parser's diagnostic.
    ASSERT_TRUE(p.ok()) << p.error().diagnostic();
    EXPECT_EQ(p->matches(c.label), c.matches);
    // text() gives back the input unchanged, escapes included, such as "ma\\in".
    EXPECT_EQ(p->text(), c.pattern);
  }
}

struct ErrorCase {
  std::string_view pattern;
  // The full expected message. Offsets count bytes and point where the parser reports them: the
  // class's "[" for an unterminated class, the "-" for a backward range.
  std::string_view message;
};

constexpr ErrorCase kErrorCases[] = {
    {"main\\", "a \"\\\" ends the pattern with nothing to escape at byte 4 of the pattern \"main\\\""},
    {"[a\\", "a \"\\\" ends the pattern with nothing to escape at byte 2 of the pattern \"[a\\\""},
    {"[main", "unterminated character class at byte 0 of the pattern \"[main\""},
    {"ma[", "unterminated character class at byte 2 of the pattern \"ma[\""},
    {"[]", "unterminated character class at byte 0 of the pattern \"[]\""},
    {"[!]", "unterminated character class at byte 0 of the pattern \"[!]\""},
    {"[z-a]", "a range ends below its start at byte 2 of the pattern \"[z-a]\""},
    {"[[:nope:]]", "unknown class name \"nope\" at byte 1 of the pattern \"[[:nope:]]\""},
    {"[[:alpha:]", "unterminated character class at byte 0 of the pattern \"[[:alpha:]\""},
    {"[[:alpha]]", "unterminated class name at byte 1 of the pattern \"[[:alpha]]\""},
    {"[a-[:digit:]]", "a class name cannot end a range at byte 3 of the pattern \"[a-[:digit:]]\""},
    {"[[.ab.]]", "a collating element must be one character at byte 1 of the pattern \"[[.ab.]]\""},
    {"[[.a]", "unterminated collating element at byte 1 of the pattern \"[[.a]\""},
    {"ma\xffin", "the pattern is not UTF-8"},
    {"\xed\xa0\x80", "the pattern is not UTF-8"},  // a surrogate
    {"\xc0\xaf", "the pattern is not UTF-8"},      // overlong
};

TEST(GlobPattern, RejectsWhatItCannotParseWithAReadableError) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.pattern);
    auto p = GlobPattern::parse(c.pattern);
    // ASSERT rather than EXPECT, so that error() is read only from a failed result.
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().kind(), "GlobError");
    // An exact string comparison, so any change to the wording in fail() or to a reported offset
    // breaks these cases.
    EXPECT_EQ(p.error().message(), c.message);
  }
}

TEST(GlobPattern, IsCompiledOnceAndKeepsItsText) {
  auto p = GlobPattern::parse("win-[0-9]*");
  ASSERT_TRUE(p.ok());
  // The copy and the move both carry the compiled tokens; p is not used after the move.
  GlobPattern copy = *p;
  GlobPattern moved = std::move(*p);
  EXPECT_TRUE(copy.matches("win-7-left"));
  EXPECT_TRUE(moved.matches("win-0"));
  EXPECT_FALSE(moved.matches("win-x"));
  EXPECT_EQ(moved.text(), "win-[0-9]*");
  EXPECT_EQ(copy, moved);
  // Dereferences the parse result without a check, which relies on "win-[0-9]?" parsing. The texts
  // differ, so the patterns are unequal.
  EXPECT_FALSE(copy == *GlobPattern::parse("win-[0-9]?"));
}

TEST(GlobPattern, LongLabelsStayCheap) {
  // Going back only to the latest star bounds the work by pattern size times label size; a
  // matcher that tried every way to split the label among the stars would never finish here.
  auto p = GlobPattern::parse("*a*a*a*a*a*a*a*a*b");
  ASSERT_TRUE(p.ok());
  // 64 KiB of "a" with no "b", so the match must fail; the final "b" is then written so that the
  // same label must match.
  std::string label(64 * 1024, 'a');
  EXPECT_FALSE(p->matches(label));
  label.back() = 'b';
  EXPECT_TRUE(p->matches(label));
}

}  // namespace
}  // namespace nurt::shell
