// UTF-8 well-formedness, as Unicode defines it (no overlong forms, surrogates or values past
// U+10FFFF).
//
//   is_utf8("caf\xC3\xA9") == true;
//   replace_invalid_utf8("a\xFF" "b") == "a\uFFFD" "b";
#pragma once

#include <string>
#include <string_view>

namespace nurt::shell {

bool is_utf8(std::string_view bytes);

// `bytes` with every maximal ill-formed subsequence replaced by one U+FFFD, the substitution
// Unicode recommends.
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace nurt::shell
