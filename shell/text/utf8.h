// UTF-8 as Unicode defines it: well-formed text has no overlong forms, surrogates or values
// past U+10FFFF. The shell's one decoder: the glob matcher steps through characters with it,
// and what comes from outside (request paths, suggested file names) has its ill-formed bytes
// replaced with it.
//
//   Utf8Character c = decode_utf8("\xC3\xA9!", 0);  // c.value == 0xE9, c.length == 2
//   is_utf8("caf\xC3\xA9") == true;
//   replace_invalid_utf8("a\xFF" "b") == "a\uFFFD" "b";
//   utf8_prefix("caf\xC3\xA9", 4) == "caf";
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nurt::shell {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Character {
  char32_t value;      // the scalar value; U+FFFD when `valid` is false
  std::size_t length;  // the character's bytes, or those of the maximal ill-formed subpart (at least 1)
  bool valid;
};

// The character that starts at byte `at` of `bytes`; `at` must be below `bytes.size()`. Ill-formed
// bytes come as the longest prefix of a well-formed character that stands there, or one byte.
Utf8Character decode_utf8(std::string_view bytes, std::size_t at);

bool is_utf8(std::string_view bytes);

// `bytes` with every maximal ill-formed subsequence replaced by one U+FFFD, the substitution
// Unicode recommends.
std::string replace_invalid_utf8(std::string_view bytes);

// The longest prefix of well-formed `text` that fits in `bytes` and ends between characters:
// what a cut to a byte limit keeps.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes);

}  // namespace nurt::shell
