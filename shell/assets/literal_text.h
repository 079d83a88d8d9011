// Text that lives as long as the program and ends in a NUL, so that it can be handed to a C
// interface in place, with no copy.
//
//   constexpr LiteralText kType = "application/json";
//   set_content_type(kType.c_str());
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace nurt::shell {

class LiteralText {
 public:
  // Implicit, so that a literal stands wherever a LiteralText is taken. Only a string literal
  // or another constant array of characters ending in a NUL: anything else does not compile.
  template <std::size_t N>
  consteval LiteralText(const char (&text)[N]) : text_(text), size_(N - 1) {
    if (text[N - 1] != '\0') throw "a literal text ends in a NUL";
  }
  constexpr LiteralText() = default;  // the empty text

  constexpr const char* c_str() const { return text_; }
  constexpr std::string_view view() const { return {text_, size_}; }
  constexpr bool empty() const { return size_ == 0; }

  friend constexpr bool operator==(LiteralText a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, LiteralText text) { return out << text.view(); }

 private:
  const char* text_ = "";
  std::size_t size_ = 0;
};

}  // namespace nurt::shell
