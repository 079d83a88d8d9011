#include "shell/downloads/download_policy.h"

#include <cstddef>

#include "shell/text/utf8.h"

namespace nurt::shell {
namespace {

constexpr std::string_view kFallbackName = "download";
// The longest file name Linux file systems take, in bytes.
constexpr std::size_t kMaxNameBytes = 255;
// An extension longer than this is no extension worth keeping when the name is shortened.
constexpr std::size_t kMaxKeptExtensionBytes = 32;

bool is_dropped(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL and C1 controls
  // Marks and controls of bidirectional text, which can make "txt.exe" read as "exe.txt".
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The longest prefix of well-formed `text` that fits in `bytes` and ends between characters.
std::string_view fit(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string shorten(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtensionBytes) {
    std::string_view extension = std::string_view(name).substr(dot);
    return std::string(fit(std::string_view(name).substr(0, dot), kMaxNameBytes - extension.size())) +
           std::string(extension);
  }
  return std::string(fit(name, kMaxNameBytes));
}

}  // namespace

DownloadPolicy::Verdict DownloadPolicy::request(std::string_view webview_label, Clock::time_point now) {
  if (open_for_) return Verdict::refuse_busy;
  if (auto it = cancelled_at_.find(webview_label); it != cancelled_at_.end()) {
    if (now - it->second < kPauseAfterCancel) return Verdict::refuse_paused;
    cancelled_at_.erase(it);
  }
  open_for_ = std::string(webview_label);
  return Verdict::ask;
}

void DownloadPolicy::dialog_closed(Outcome outcome, Clock::time_point now) {
  if (!open_for_) return;
  if (outcome == Outcome::cancelled) cancelled_at_.insert_or_assign(*open_for_, now);
  open_for_.reset();
}

std::string save_file_name(std::string_view suggested) {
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
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return std::string(kFallbackName);
  return shorten(name);
}

}  // namespace nurt::shell
