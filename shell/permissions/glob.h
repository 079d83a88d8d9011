// Glob patterns over labels (window and webview labels), with the matching rules of POSIX
// fnmatch without its path rules: "/" and a leading "." are ordinary characters.
//
//   Result<GlobPattern> p = GlobPattern::parse("main-[0-9]*");
//   p->matches("main-2") == true;  p->matches("Main-2") == false;
//
// Syntax: "*" matches any run of characters, "?" one character, "[...]" one character of a
// class ("[a-z]" ranges, "[!...]" or "[^...]" negation, "]" first in the class is literal,
// "-" first or last is literal, "[:alpha:]" and the other POSIX class names in the C locale),
// "\" makes the next character literal, also inside a class. The whole label must match and
// letter case counts. Characters are Unicode scalar values: both pattern and label are UTF-8.
//
// The parse is strict where fnmatch is lenient: an unterminated class, a trailing "\", a range
// whose end is below its start, an unknown class name and text that is not UTF-8 are errors
// (kind "GlobError"), not literal text. Write "\[" for a literal "[".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace nurt::shell {

class GlobPattern {
 public:
  static Result<GlobPattern> parse(std::string_view text);

  // False for a label that is not UTF-8.
  bool matches(std::string_view label) const;

  // The text the pattern was parsed from.
  const std::string& text() const { return text_; }

  // Patterns are equal when their texts are: the compiled form follows from the text.
  friend bool operator==(const GlobPattern& a, const GlobPattern& b) { return a.text_ == b.text_; }

  // One element of the compiled form. Public only so that the matcher's helpers can see it.
  struct Token {
    enum class Kind { literal, any_char, any_run, char_class };
    Kind kind = Kind::literal;
    std::string literal;              // kind literal: UTF-8 text compared byte for byte
    bool negated = false;             // kind char_class
    std::vector<char32_t> ranges;     // kind char_class: pairs [low, high], inclusive
    unsigned named_classes = 0;       // kind char_class: bits of the POSIX class names
  };

 private:
  GlobPattern() = default;

  std::string text_;
  std::vector<Token> tokens_;
  // True when the pattern has no wildcard at all: matching is then a plain comparison.
  bool is_literal_ = true;
};

}  // namespace nurt::shell
