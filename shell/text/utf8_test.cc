/*
 * Table-driven tests of the UTF-8 decoder and the helpers built on it: replacing ill-formed bytes,
 * decoding one character with its length, and cutting to a byte limit.
 */
#include "shell/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nurt::shell {
namespace {

TEST(Utf8, ReplacesEachMaximalIllFormedSubsequenceOnce) {
  // The UTF-8 encoding of U+FFFD, as replace_invalid_utf8 writes it.
  constexpr std::string_view R = "\xEF\xBF\xBD";
  // Overlong, surrogate and out-of-range sequences give one U+FFFD per byte, because their second
  // byte fails the lead's range check and each byte is then decoded alone. A sequence that is
  // merely cut short gives a single U+FFFD.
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
    // Input is well-formed exactly when replacement leaves it unchanged, which ties is_utf8 to
    // replace_invalid_utf8 case by case.
    EXPECT_EQ(is_utf8(in), in == out);
    // Whatever the input, the output of replacement must itself be well-formed.
    EXPECT_TRUE(is_utf8(replace_invalid_utf8(in)));
  }
}

TEST(Utf8, DecodesOneScalarValueOrTheIllFormedBytesThatOneReplacementStandsFor) {
  struct Case {
    std::string_view bytes;
    std::size_t at;
    Utf8Character expected;
  };
  // Lengths give how many bytes one replacement stands for: 2 and 3 for prefixes cut short, and 1
  // for a lead whose second byte is out of range or for a byte that cannot start a character.
  const Case cases[] = {
      {"A", 0, {U'A', 1, true}},
      {std::string_view("\0", 1), 0, {0, 1, true}},
      {"x\xC3\xA9", 1, {0xE9, 2, true}},
      {"\xE2\x82\xAC", 0, {0x20AC, 3, true}},
      {"\xF0\x9F\x98\x80", 0, {0x1F600, 4, true}},
      {"\xF4\x8F\xBF\xBF", 0, {0x10FFFF, 4, true}},
      {"\xE2\x82x", 0, {kReplacementCharacter, 2, false}},     // cut short by "x"
      {"\xF0\x9F\x98", 0, {kReplacementCharacter, 3, false}},  // cut short by the end
      {"\xC0\xAF", 0, {kReplacementCharacter, 1, false}},       // overlong: each byte alone
      {"\xED\xA0\x80", 0, {kReplacementCharacter, 1, false}},  // a surrogate
      {"\xF4\x90\x80\x80", 0, {kReplacementCharacter, 1, false}},
      {"\xF5\x80", 0, {kReplacementCharacter, 1, false}},
      {"\xBF", 0, {kReplacementCharacter, 1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes.substr(c.at))));
    Utf8Character got = decode_utf8(c.bytes, c.at);
    EXPECT_EQ(static_cast<std::uint32_t>(got.value), static_cast<std::uint32_t>(c.expected.value));
    EXPECT_EQ(got.length, c.expected.length);
    EXPECT_EQ(got.valid, c.expected.valid);
  }
}

TEST(Utf8, APrefixCutToALimitEndsBetweenCharacters) {
  // The cases check that a cut never splits a character and that a limit at or above the size
  // returns the whole text.
  const struct {
    std::string_view text;
    std::size_t bytes;
    std::string_view prefix;
  } cases[] = {
      {"caf\xC3\xA9", 5, "caf\xC3\xA9"},       // fits whole
      {"caf\xC3\xA9", 4, "caf"},                 // never half an e-acute
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // nor two thirds of a euro sign
      {"\xF0\x9F\x98\x80", 3, ""},              // nothing fits
      {"abc", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8_prefix(c.text, c.bytes), c.prefix);
  }
}

}  // namespace
}  // namespace nurt::shell
