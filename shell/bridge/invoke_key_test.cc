/*
 * Checks the encoder against fixed vectors, and the key's length, alphabet, uniqueness across
 * generations and exact matching.
 */
#include "shell/bridge/invoke_key.h"

#include <gtest/gtest.h>

#include <set>

namespace nurt::shell {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
  // The worked example of ZeroMQ RFC 32.
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(Z85, EncodesTheExtremes) {
  const std::uint8_t zeros[] = {0, 0, 0, 0};
  const std::uint8_t ones[] = {0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(z85_encode(zeros), "00000");
  EXPECT_EQ(z85_encode(ones), "%nSc0");
}

TEST(InvokeKey, IsTwentyCharactersOfTheAlphabet) {
  InvokeKey key = InvokeKey::generate();
  ASSERT_EQ(key.text().size(), InvokeKey::kTextLength);
  for (char c : key.text()) EXPECT_NE(z85_alphabet().find(c), std::string_view::npos) << c;
}

// Every alphabet character must be printable, non-space ASCII other than a double quote or
// backslash, which is what lets init_script paste the key between quotes.
TEST(InvokeKey, AlphabetIsSafeInsideADoubleQuotedScriptString) {
  // The key is written between double quotes in the init script without escaping.
  ASSERT_EQ(z85_alphabet().size(), 85u);
  for (char c : z85_alphabet()) {
    EXPECT_NE(c, '"');
    EXPECT_NE(c, '\\');
    EXPECT_GT(static_cast<unsigned char>(c), 0x20);
    EXPECT_LT(static_cast<unsigned char>(c), 0x7f);
  }
}

TEST(InvokeKey, DiffersBetweenBuilders) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) seen.insert(std::string(InvokeKey::generate().text()));
  // Sixty-four keys from separate generate calls must all differ.
  EXPECT_EQ(seen.size(), 64u);
}

TEST(InvokeKey, MatchesOnlyItsOwnText) {
  const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  InvokeKey key = InvokeKey::from_bytes(std::span<const std::uint8_t, 16>(bytes));
  std::string text(key.text());
  EXPECT_TRUE(key.matches(text));
  std::string last_changed = text;
  // Changing only the last character must fail, so the comparison looks at every position; the
  // shorter, longer and empty texts fail on length.
  last_changed.back() = last_changed.back() == '0' ? '1' : '0';
  EXPECT_FALSE(key.matches(last_changed));
  EXPECT_FALSE(key.matches(text.substr(0, 19)));
  EXPECT_FALSE(key.matches(text + "0"));
  EXPECT_FALSE(key.matches(""));
}

}  // namespace
}  // namespace nurt::shell
