// What the fuzz targets share: splitting an input into text fields, and the property check
// that ends a run with a report.
//
//   auto [pattern, label] = split_fields<2>(data, size);
//   require(parsed->text() == pattern, "the pattern keeps its text");
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace nurt::fuzz {

// The fields are separated by newlines so that the seed files stay readable; the last field
// takes the rest of the input, newlines included. Missing fields are empty.
template <std::size_t N>
std::array<std::string_view, N> split_fields(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::array<std::string_view, N> fields{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    std::size_t newline = rest.find('\n');
    fields[i] = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  }
  fields[N - 1] = rest;
  return fields;
}

// Writes which property failed and where, then aborts: libFuzzer keeps the input as a crash.
void require(bool holds, std::string_view property, std::source_location where = std::source_location::current());

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). Written from the table of well-formed byte sequences, independently of the
// decoders under test, so that the targets can check them.
bool is_well_formed_utf8(std::string_view text);

// Whether `text` holds a space, an ASCII control character or DEL: what no address may carry.
bool has_space_or_control(std::string_view text);

// `text` with its ASCII capitals in lower case, the way a URL's scheme compares.
std::string ascii_lower(std::string_view text);

}  // namespace nurt::fuzz
