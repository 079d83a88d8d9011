/*
 * Turns a glob pattern text into a list of tokens and matches labels against that list. The Parser
 * reads the text once, left to right. Plain and escaped characters collect into literal tokens,
 * and a run of stars becomes a single any_run token. Each bracket expression becomes a char_class
 * token that holds inclusive ranges and a bit mask of named classes. The parser also reports
 * whether the pattern has neither wildcards nor escapes. GlobPattern::parse keeps the text and the
 * tokens, and matches() either compares texts directly or runs a greedy matcher that backs up only
 * to the most recent star.
 */
#include "shell/permissions/glob.h"

#include <array>
#include <cstdint>

#include "shell/text/utf8.h"

namespace nurt::shell {
namespace {

// Marks, in matches(), that no star has been passed yet, so a mismatch fails at once.
constexpr std::size_t kNoStar = static_cast<std::size_t>(-1);

// The POSIX character class names, in the C locale: they match ASCII characters only.
struct NamedClass {
  std::string_view name;
  // A named class's bit in Token::named_classes is its index in kNamedClasses, so the parser and
  // class_matches agree only through this array's order.
  bool (*test)(char32_t);
};

// Both bounds are inclusive.
constexpr bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
constexpr bool upper(char32_t c) { return in(c, 'A', 'Z'); }
constexpr bool lower(char32_t c) { return in(c, 'a', 'z'); }
constexpr bool digit(char32_t c) { return in(c, '0', '9'); }
constexpr bool alpha(char32_t c) { return upper(c) || lower(c); }
// Printable ASCII without the space.
constexpr bool graph(char32_t c) { return in(c, 0x21, 0x7E); }

// Twelve names fit in the low bits of an unsigned mask: parse_class sets bit 1u << index, and
// index is at most 11.
constexpr std::array<NamedClass, 12> kNamedClasses = {{
    {"alnum", [](char32_t c) { return alpha(c) || digit(c); }},
    {"alpha", [](char32_t c) { return alpha(c); }},
    {"blank", [](char32_t c) { return c == ' ' || c == '\t'; }},
    {"cntrl", [](char32_t c) { return c < 0x20 || c == 0x7F; }},
    {"digit", [](char32_t c) { return digit(c); }},
    {"graph", [](char32_t c) { return graph(c); }},
    {"lower", [](char32_t c) { return lower(c); }},
    {"print", [](char32_t c) { return graph(c) || c == ' '; }},
    {"punct", [](char32_t c) { return graph(c) && !alpha(c) && !digit(c); }},
    {"space", [](char32_t c) { return c == ' ' || in(c, '\t', '\r'); }},
    {"upper", [](char32_t c) { return upper(c); }},
    {"xdigit", [](char32_t c) { return digit(c) || in(c, 'a', 'f') || in(c, 'A', 'F'); }},
}};

// Tests the ranges first, then the named classes, and stops at the first hit; negation flips the
// final answer. For example, "[!a-c]" against 'd' finds no hit, and false != true gives true.
bool class_matches(const GlobPattern::Token& t, char32_t c) {
  bool hit = false;
  // Ranges are stored as low/high pairs, so the index moves by two.
  for (std::size_t i = 0; i + 1 < t.ranges.size() && !hit; i += 2) hit = c >= t.ranges[i] && c <= t.ranges[i + 1];
  for (std::size_t i = 0; i < kNamedClasses.size() && !hit; ++i) {
    hit = (t.named_classes & (1u << i)) != 0 && kNamedClasses[i].test(c);
  }
  return hit != t.negated;
}

// The class fields keep their defaults (not negated, no ranges, no bits), so a fresh char_class
// token matches nothing until members are added.
GlobPattern::Token token_of(GlobPattern::Token::Kind kind, std::string literal = {}) {
  GlobPattern::Token t;
  t.kind = kind;
  t.literal = std::move(literal);
  return t;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Checks the whole text for UTF-8 first, so every later decode_utf8 steps over a complete
  // character. is_literal is an out-parameter that starts true and becomes false at the first
  // wildcard, class or escape.
  Result<std::vector<GlobPattern::Token>> run(bool& is_literal) {
    if (!is_utf8(text_)) return Error("GlobError", "the pattern is not UTF-8");
    std::vector<GlobPattern::Token> tokens;
    std::string literal;
    // Emits the pending literal text as one token before a wildcard, which keeps the tokens in
    // pattern order. The clear() puts the moved-from string back into a known empty state.
    auto flush = [&] {
      if (!literal.empty()) tokens.push_back(token_of(GlobPattern::Token::Kind::literal, std::move(literal)));
      literal.clear();
    };
    is_literal = true;
    std::size_t i = 0;
    while (i < text_.size()) {
      char c = text_[i];
      if (c == '*') {
        flush();
        // A run of stars matches what one star does.
        if (tokens.empty() || tokens.back().kind != GlobPattern::Token::Kind::any_run) {
          // For example, "**" yields a single any_run token, so backtracking never has to choose
          // between two adjacent stars.
          tokens.push_back(token_of(GlobPattern::Token::Kind::any_run));
        }
        is_literal = false;
        ++i;
      } else if (c == '?') {
        flush();
        tokens.push_back(token_of(GlobPattern::Token::Kind::any_char));
        is_literal = false;
        ++i;
      } else if (c == '[') {
        flush();
        // parse_class takes i by reference and, on success, leaves it just past the closing "]".
        auto token = parse_class(i);
        if (!token) return std::move(token).error();
        tokens.push_back(std::move(token).value());
        is_literal = false;
      } else if (c == '\\') {
        // For example, "main\\" fails at byte 4, where the backslash is.
        if (i + 1 == text_.size()) return fail("a \"\\\" ends the pattern with nothing to escape", i);
        // The escaped character is copied whole, even when it is several bytes long.
        std::size_t length = decode_utf8(text_, i + 1).length;
        literal.append(text_.substr(i + 1, length));
        is_literal = false;  // the text now differs from what it matches
        i += 1 + length;
      } else {
        std::size_t length = decode_utf8(text_, i).length;
        literal.append(text_.substr(i, length));
        i += length;
      }
    }
    // Emits any trailing text. An empty pattern yields no tokens and matches only the empty label.
    flush();
    return tokens;
  }

 private:
  // `at` is a byte offset into the pattern, not a character index; the tests compare these
  // messages exactly.
  Error fail(std::string_view what, std::size_t at) const {
    std::string message(what);
    message += " at byte ";
    message += std::to_string(at);
    message += " of the pattern \"";
    message += text_;
    message += '"';
    return Error("GlobError", std::move(message));
  }

  // One class member character at `j`: plain, escaped, or "[.c.]" / "[=c=]", which in the C
  // locale stand for the character itself.
  Result<char32_t> parse_member_char(std::size_t& j, std::size_t class_start) {
    // Running out of text here means the class never closed, so the error points at the class's
    // "[", not at j.
    if (j >= text_.size()) return fail("unterminated character class", class_start);
    if (text_[j] == '\\') {
      if (j + 1 == text_.size()) return fail("a \"\\\" ends the pattern with nothing to escape", j);
      Utf8Character d = decode_utf8(text_, j + 1);
      j += 1 + d.length;
      return d.value;
    }
    if (text_[j] == '[' && j + 1 < text_.size() && (text_[j + 1] == '.' || text_[j + 1] == '=')) {
      char delimiter = text_[j + 1];
      // Looks for the delimiter followed by "]", that is ".]" or "=]", after the opening pair.
      std::size_t close = text_.find(std::string{delimiter, ']'}, j + 2);
      if (close == std::string_view::npos) return fail("unterminated collating element", j);
      std::string_view inner = text_.substr(j + 2, close - (j + 2));
      // The inner text must decode to exactly one character: "[[.ab.]]" fails at byte 1.
      if (inner.empty() || decode_utf8(inner, 0).length != inner.size()) {
        return fail("a collating element must be one character", j);
      }
      j = close + 2;
      return decode_utf8(inner, 0).value;
    }
    Utf8Character d = decode_utf8(text_, j);
    j += d.length;
    return d.value;
  }

  // On entry i points at "["; on success i is set past the closing "]", and on error it is left
  // unchanged.
  Result<GlobPattern::Token> parse_class(std::size_t& i) {
    const std::size_t start = i;
    GlobPattern::Token token = token_of(GlobPattern::Token::Kind::char_class);
    std::size_t j = i + 1;
    if (j < text_.size() && (text_[j] == '!' || text_[j] == '^')) {
      token.negated = true;
      ++j;
    }
    // A "]" is a member when it comes right after "[" or after the negation sign: "[]]" matches
    // "]", and "[]" fails as unterminated at byte 0.
    bool first = true;
    while (true) {
      if (j >= text_.size()) return fail("unterminated character class", start);
      if (text_[j] == ']' && !first) {
        ++j;
        break;
      }
      first = false;
      if (text_[j] == '[' && j + 1 < text_.size() && text_[j + 1] == ':') {
        // "[[:alpha]]" has no ":]" anywhere after it, so it fails as an unterminated class name at
        // byte 1.
        std::size_t close = text_.find(":]", j + 2);
        if (close == std::string_view::npos) return fail("unterminated class name", j);
        std::string_view name = text_.substr(j + 2, close - (j + 2));
        std::size_t index = 0;
        while (index < kNamedClasses.size() && kNamedClasses[index].name != name) ++index;
        if (index == kNamedClasses.size()) return fail("unknown class name \"" + std::string(name) + "\"", j);
        token.named_classes |= 1u << index;
        j = close + 2;
        // No range pair is pushed here. Because first is already false, the next "]" closes the
        // class.
        continue;
      }
      auto low = parse_member_char(j, start);
      if (!low) return std::move(low).error();
      char32_t high = *low;
      // A "-" that is followed by "]" is not a range operator: in "[a-]", "a" is stored, then "-"
      // is read as a member on the next pass. A "-" at the very start is read by parse_member_char
      // as a plain member.
      if (j + 1 < text_.size() && text_[j] == '-' && text_[j + 1] != ']') {
        std::size_t range_at = j;
        ++j;
        if (text_[j] == '[' && j + 1 < text_.size() && text_[j + 1] == ':') {
          // For example, "[a-[:digit:]]" fails at byte 3.
          return fail("a class name cannot end a range", j);
        }
        auto end = parse_member_char(j, start);
        if (!end) return std::move(end).error();
        // The error points at the "-": "[z-a]" fails at byte 2.
        if (*end < *low) return fail("a range ends below its start", range_at);
        high = *end;
      }
      // A single character is stored as the pair [c, c], which keeps the ranges vector of even
      // length.
      token.ranges.push_back(*low);
      token.ranges.push_back(high);
    }
    i = j;
    return token;
  }

  // Only a view: the Parser must not outlive the text it was given, and parse() uses it at once.
  std::string_view text_;
};

}  // namespace

// run() sets pattern.is_literal_ directly. The text and tokens are stored only after it succeeds.
Result<GlobPattern> GlobPattern::parse(std::string_view text) {
  GlobPattern pattern;
  auto tokens = Parser(text).run(pattern.is_literal_);
  if (!tokens) return std::move(tokens).error();
  pattern.text_ = std::string(text);
  pattern.tokens_ = std::move(tokens).value();
  return pattern;
}

bool GlobPattern::matches(std::string_view label) const {
  // A literal pattern has no escapes, so its text equals what it matches. Because the pattern text
  // is valid UTF-8, an equal label is valid too.
  if (is_literal_) return label == text_;
  // Even "*" does not match such a label.
  if (!is_utf8(label)) return false;

  // Greedy left to right; on a mismatch the most recent "*" takes one more character and the
  // rest is tried again. Every other token matches a fixed text or one character, so going
  // back to the latest star suffices, and the work is bounded by pattern size times label size.
  std::size_t p = 0, s = 0;
  // star_p is the latest any_run token; star_s is where in the label the text after that star
  // currently starts.
  std::size_t star_p = kNoStar, star_s = 0;
  while (true) {
    if (p < tokens_.size()) {
      const Token& t = tokens_[p];
      switch (t.kind) {
        case Token::Kind::any_run:
          // A star first tries the empty run; later mismatches widen it one character at a time.
          star_p = p++;
          star_s = s;
          continue;
        case Token::Kind::literal:
          // A byte-prefix test is enough because both texts are valid UTF-8, so a match ends on a
          // character boundary.
          if (label.substr(s).starts_with(t.literal)) {
            s += t.literal.size();
            ++p;
            continue;
          }
          break;
        case Token::Kind::any_char:
          if (s < label.size()) {
            s += decode_utf8(label, s).length;
            ++p;
            continue;
          }
          break;
        case Token::Kind::char_class:
          if (s < label.size()) {
            Utf8Character d = decode_utf8(label, s);
            if (class_matches(t, d.value)) {
              s += d.length;
              ++p;
              continue;
            }
          }
          break;
      }
    } else if (s == label.size()) {
      return true;
    }
    // Fails when there is no star to widen, or when the star has already taken the rest of the
    // label.
    if (star_p == kNoStar || star_s >= label.size()) return false;
    // For example, "*ab" against "aab": the empty star leaves "ab" to face "aab", which fails;
    // widening the star to "a" sets s = 1, "ab" then matches, and both ends are reached.
    star_s += decode_utf8(label, star_s).length;
    s = star_s;
    p = star_p + 1;
  }
}

}  // namespace nurt::shell
