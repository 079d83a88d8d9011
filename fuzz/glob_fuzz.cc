// Glob patterns. Input: the pattern, a newline, then the label to match.
//
// Beyond not crashing: a parsed pattern keeps its text; a label that is not UTF-8 matches
// nothing; a pattern without special characters matches exactly its own text; the same text
// with every character escaped does too; and on ASCII text the matcher agrees with the C
// library's fnmatch without flags (the rules the matcher follows), whenever our stricter parse
// accepts the pattern.
#include <fnmatch.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/permissions/glob.h"

namespace {

using nurt::fuzz::is_well_formed_utf8;
using nurt::fuzz::require;
using nurt::shell::GlobPattern;

bool has_special_characters(std::string_view text) { return text.find_first_of("*?[\\") != std::string_view::npos; }

// ASCII without NUL, which fnmatch can take as C strings and reads the same way in the C locale.
bool is_plain_ascii(std::string_view text) {
  for (char c : text) {
    if (c == '\0' || static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

// "\" before every character, multi-byte ones whole.
std::string escape_all(std::string_view text) {
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) escaped += '\\';
    escaped += text[i];
  }
  return escaped;
}

void check_escaped(std::string_view label, std::string_view other) {
  if (label.empty() || !is_well_formed_utf8(label)) return;
  auto escaped = GlobPattern::parse(escape_all(label));
  require(escaped.ok(), "a fully escaped UTF-8 text parses");
  require(escaped->matches(label), "a fully escaped text matches the text");
  require(escaped->matches(other) == (other == label), "a fully escaped text matches nothing else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [pattern_text, label] = nurt::fuzz::split_fields<2>(data, size);

  check_escaped(label, pattern_text);

  auto pattern = GlobPattern::parse(pattern_text);
  if (!pattern) {
    require(pattern.error().kind() == "GlobError", "a rejected pattern is a GlobError");
    require(!pattern.error().message().empty(), "a rejection says what is wrong");
    return 0;
  }
  require(is_well_formed_utf8(pattern_text), "only UTF-8 patterns parse");
  require(pattern->text() == pattern_text, "a pattern keeps its text");

  const bool matched = pattern->matches(label);
  if (!is_well_formed_utf8(label)) require(!matched, "a label that is not UTF-8 matches nothing");

  if (!has_special_characters(pattern_text)) {
    require(pattern->matches(pattern_text), "a literal pattern matches its own text");
    require(matched == (label == pattern_text), "a literal pattern matches exactly its text");
  }

  if (is_plain_ascii(pattern_text) && is_plain_ascii(label)) {
    std::string p(pattern_text), l(label);
    require(matched == (fnmatch(p.c_str(), l.c_str(), 0) == 0), "the matcher agrees with fnmatch");
  }
  return 0;
}
