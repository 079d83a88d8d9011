/*
 * Decodes UTF-8 one character at a time under Unicode's well-formedness rules, and builds
 * validation, replacement and byte-limited cutting on that decoder. is_utf8 and
 * replace_invalid_utf8 advance by each result's length, which is at least 1, so their loops always
 * progress.
 */
#include "shell/text/utf8.h"

#include <cassert>

namespace nurt::shell {

Utf8Character decode_utf8(std::string_view s, std::size_t at) {
  assert(at < s.size());
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  constexpr Utf8Character kIllFormedByte{kReplacementCharacter, 1, false};
  std::size_t length = 0;
  char32_t value = 0;
  // Only the second byte's range depends on the lead; any later continuation byte must be 0x80 to
  // 0xBF.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) {
    return {lead, 1, true};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;  // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;  // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return kIllFormedByte;
  }
  std::size_t good = 1;
  while (good < length && at + good < s.size()) {
    const unsigned char c = byte(at + good);
    const bool fits = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!fits) break;
    value = (value << 6) | (c & 0x3Fu);
    ++good;
  }
  // A partial match counts its good bytes as one ill-formed unit: for E2 82 followed by "x", good
  // is 2, so one U+FFFD covers both bytes and decoding resumes at "x".
  if (good < length) return {kReplacementCharacter, good, false};
  return {value, length, true};
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Character c = decode_utf8(bytes, at);
    if (!c.valid) return false;
    at += c.length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    Utf8Character c = decode_utf8(bytes, at);
    if (c.valid) {
      out.append(bytes.substr(at, c.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    at += c.length;
  }
  return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace nurt::shell
