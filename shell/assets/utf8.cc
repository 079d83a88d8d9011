#include "shell/assets/utf8.h"

#include <cstddef>

namespace nurt::shell {
namespace {

// How many bytes from `at` form one well-formed character (its length when all are there),
// or the length of the ill-formed prefix that one U+FFFD replaces.
struct Span {
  std::size_t length;
  bool valid;
};

Span next_character(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) {
    return {1, true};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t good = 1;
  while (good < length && at + good < s.size()) {
    const unsigned char c = byte(at + good);
    const bool fits = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!fits) break;
    ++good;
  }
  return {good, good == length};
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    Span c = next_character(bytes, at);
    if (!c.valid) return false;
    at += c.length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    Span c = next_character(bytes, at);
    if (c.valid) {
      out.append(bytes.substr(at, c.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    at += c.length;
  }
  return out;
}

}  // namespace nurt::shell
