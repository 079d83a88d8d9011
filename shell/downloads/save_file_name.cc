#include "shell/downloads/save_file_name.h"

#include <algorithm>

#include "shell/text/utf8.h"

namespace nurt::shell {
namespace {

// The longest file name Linux file systems take, in bytes, when a folder does not say.
constexpr long kDefaultNameMax = 255;
// An extension longer than this is no extension worth keeping when the name is shortened.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

bool is_dropped(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL and C1 controls
  // Marks and controls of bidirectional text, which can make "txt.exe" read as "exe.txt".
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void trim_trailing_spaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::size_t download_name_limit(long name_max) {
  if (name_max <= 0) name_max = kDefaultNameMax;
  const auto limit = static_cast<std::size_t>(name_max);
  return std::max(limit > kTransferSuffix.size() ? limit - kTransferSuffix.size() : 0, kFallbackFileName.size());
}

std::string cut_file_name(std::string_view name, std::size_t max_bytes) {
  max_bytes = std::max(max_bytes, kFallbackFileName.size());
  if (name.size() <= max_bytes) return std::string(name);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxKeptExtensionBytes &&
      name.size() - dot < max_bytes) {
    std::string_view extension = name.substr(dot);
    std::string stem(utf8_prefix(name.substr(0, dot), max_bytes - extension.size()));
    // A cut can end the stem in the middle of a run of spaces, which would then stand unseen
    // before the extension.
    trim_trailing_spaces(stem);
    if (!stem.empty()) return stem + std::string(extension);
  }
  std::string cut(utf8_prefix(name, max_bytes));
  trim_trailing_spaces(cut);
  if (cut.empty()) {
    // Text that is no UTF-8 at all can leave no character boundary to cut at, and a name of
    // spaces nothing but spaces.
    cut = std::string(name.substr(0, max_bytes));
    trim_trailing_spaces(cut);
    if (cut.empty()) cut = std::string(name.substr(0, max_bytes));
  }
  return cut;
}

std::string save_file_name(std::string_view suggested, std::size_t max_bytes) {
  std::string text = replace_invalid_utf8(suggested);
  std::string_view last(text);
  if (std::size_t slash = last.find_last_of("/\\"); slash != std::string_view::npos) last.remove_prefix(slash + 1);

  std::string name;
  for (std::size_t i = 0; i < last.size();) {
    Utf8Character c = decode_utf8(last, i);
    std::string_view sequence = last.substr(i, c.length);
    i += c.length;
    if (is_dropped(c.value)) continue;
    // Leading dots and spaces, in any mix, go: the name is never hidden.
    if (name.empty() && (sequence == "." || sequence == " ")) continue;
    name += sequence;
  }
  trim_trailing_spaces(name);
  if (name.empty()) return std::string(kFallbackFileName);
  return cut_file_name(name, max_bytes);
}

}  // namespace nurt::shell
