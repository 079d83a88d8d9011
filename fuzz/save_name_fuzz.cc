// The reduction of a page's suggested name to the name the save dialog proposes, and the cut
// of a name the user typed. Input: one byte, the name limit in bytes, then the name.
//
// Beyond not crashing: a proposed name is never empty, never past the limit, well-formed
// UTF-8, without a path separator, control character or text-reordering mark, and never
// hidden (no leading dot) or padded with spaces; reducing it again changes nothing. A name
// that fits is not cut; a cut one is a prefix of the uncut name, or a prefix of its stem with
// the whole extension after it, and the cut never leaves spaces at the end of what is left of
// the stem. The same holds for the cut of a typed name, which is otherwise kept as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/downloads/save_file_name.h"

namespace {

using nurt::fuzz::require;

// The code point that starts at `text[i]`, in well-formed UTF-8, and its length.
char32_t code_point_at(std::string_view text, std::size_t i, std::size_t& length) {
  auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
  const char32_t lead = b(0);
  if (lead < 0x80) return length = 1, lead;
  if (lead < 0xE0) return length = 2, ((lead & 0x1F) << 6) | (b(1) & 0x3F);
  if (lead < 0xF0) return length = 3, ((lead & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return length = 4, ((lead & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

bool is_control_or_reordering(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// `cut` is `whole` cut to `limit`: the whole name when it fits, otherwise a prefix of it, or a
// prefix of its stem followed by its extension, with no space at the end of the prefix.
void check_cut(const std::string& whole, const std::string& cut, std::size_t limit) {
  if (whole.size() <= limit) {
    require(cut == whole, "a name that fits is not cut");
    return;
  }
  require(!cut.empty(), "a cut name is not empty");
  require(cut.size() <= limit, "a cut name is within the limit");
  // Either shape will do: a cut that falls back to the name's start can end in a dot of the
  // name's own, and a stem cut followed by its extension can happen to be a prefix as well.
  const bool prefix = whole.starts_with(cut);
  // Only a name of nothing but spaces keeps spaces at its end: there is nothing else to keep.
  const bool prefix_without_trailing_space =
      prefix && (cut.back() != ' ' || cut.find_first_not_of(' ') == std::string::npos);
  bool stem_with_extension = false;
  if (const std::size_t dot = cut.rfind('.'); dot != std::string::npos && dot > 0) {
    const std::string_view stem = std::string_view(cut).substr(0, dot);
    const std::string_view extension = std::string_view(cut).substr(dot);
    // The stem cut, the extension kept whole (a typed one may end in a space of its own).
    stem_with_extension = whole.ends_with(extension) && whole.rfind('.') == whole.size() - extension.size() &&
                          whole.starts_with(stem) && stem.back() != ' ';
  }
  require(prefix || stem_with_extension, "a cut is a prefix, or a prefix of the stem with the whole extension");
  require(prefix_without_trailing_space || stem_with_extension, "a cut leaves no spaces at the end of what it keeps");
}

void check_proposed(const std::string& name, std::size_t limit) {
  require(!name.empty(), "a proposed name is never empty");
  require(name.size() <= limit, "a proposed name is within the limit");
  require(nurt::fuzz::is_well_formed_utf8(name), "a proposed name is UTF-8");
  require(name.front() != '.', "a proposed name is never hidden");
  require(name.front() != ' ' && name.back() != ' ', "a proposed name has no spaces around it");
  for (std::size_t i = 0, length = 0; i < name.size(); i += length) {
    const char32_t c = code_point_at(name, i, length);
    require(c != '/' && c != '\\', "a proposed name holds no path separator");
    require(!is_control_or_reordering(c), "a proposed name holds no control character or reordering mark");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t asked = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // A limit below the fallback name's length is taken as that length.
  const std::size_t limit = std::max(asked, nurt::shell::kFallbackFileName.size());

  const std::string proposed = nurt::shell::save_file_name(text, asked);
  check_proposed(proposed, limit);
  require(nurt::shell::save_file_name(proposed, asked) == proposed, "a proposed name is proposed as it is");
  const std::string uncut = nurt::shell::save_file_name(text, std::numeric_limits<std::size_t>::max());
  check_cut(uncut, proposed, limit);

  check_cut(std::string(text), nurt::shell::cut_file_name(text, asked), limit);
  return 0;
}
