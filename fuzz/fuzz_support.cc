/*
 * Implements the shared checks declared in the header: require prints the failing property with
 * its source location and aborts, and the text helpers walk their input byte by byte, keeping no
 * state between calls.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace nurt::fuzz {

void require(bool holds, std::string_view property, std::source_location where) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: property failed: %.*s\n", where.file_name(), static_cast<unsigned>(where.line()),
               static_cast<int>(property.size()), property.data());
  std::abort();
}

bool is_well_formed_utf8(std::string_view text) {
  auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  std::size_t i = 0;
  while (i < text.size()) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    std::size_t left = text.size() - i;
    unsigned char b0 = at(0);
    if (b0 <= 0x7F) {
      i += 1;
    } else if (in(b0, 0xC2, 0xDF)) {
      // Each branch tests left first, so the short-circuit keeps at(k) from reading past the end.
      if (left < 2 || !in(at(1), 0x80, 0xBF)) return false;
      i += 2;
    } else if (in(b0, 0xE0, 0xEF)) {
      // Narrowed second-byte ranges reject overlong forms after 0xE0 and surrogates after 0xED,
      // e.g. ED A0 80.
      unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
      unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
      if (left < 3 || !in(at(1), lo, hi) || !in(at(2), 0x80, 0xBF)) return false;
      i += 3;
    } else if (in(b0, 0xF0, 0xF4)) {
      // 0xF0 needs 0x90 or above to stay non-overlong; 0xF4 stops at 0x8F so nothing passes
      // U+10FFFF.
      unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
      unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
      if (left < 4 || !in(at(1), lo, hi) || !in(at(2), 0x80, 0xBF) || !in(at(3), 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

bool has_space_or_control(std::string_view text) {
  for (char ch : text) {
    // Without the unsigned cast, bytes above 0x7F would read as negative and pass c <= 0x20.
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace nurt::fuzz
