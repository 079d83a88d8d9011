/*
 * Maps a local-origin request path to an embedded asset and picks the Content-Type to serve it
 * with. resolve_local_asset percent-decodes the path, repairs invalid UTF-8, then tries up to four
 * candidate names. Each candidate is normalised by rooted_key before the provider looks it up, and
 * the first hit is returned with its key. content_type_for looks only at the key string, matching
 * its last extension case-insensitively against a fixed table.
 */
#include "shell/assets/local_asset.h"

#include <array>
#include <utility>

#include "shell/text/utf8.h"

namespace nurt::shell {
namespace {

// Value of one hex digit in either case, or -1, which percent_decode treats as "not an escape".
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' that is not followed by two hex digits stands for itself.
std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // hi is only read when two more bytes follow the '%', so in[i + 2] never runs past the end;
    // "%4" at the end copies both bytes as they are.
    const int hi = in[i] == '%' && i + 2 < in.size() ? hex_digit(in[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_digit(in[i + 2]) : -1;
    if (lo >= 0) {
      // Decoded bytes are not scanned again, so "%2541" yields "%41", not "A".
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

// "/" followed by the path's segments joined by "/", leaving out empty segments and ".".
std::string rooted_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t at = 0;
  // The <= takes the text after the last '/' (or the whole path when there is none) as a segment;
  // an empty path gives one empty segment and so becomes "/".
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(at, end - at);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    at = end + 1;
  }
  if (key.empty()) key += '/';
  return key;
}

}  // namespace

std::optional<LocalAsset> resolve_local_asset(const AssetProvider& provider, std::string_view request_path) {
  // Only one trailing slash is dropped before decoding; encoded "%2F" or further slashes become
  // empty segments that rooted_key removes.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = replace_invalid_utf8(percent_decode(request_path));
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";

  // The last candidate is the fallback page, so any path the table cannot answer ends there
  // whenever that page is stored.
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html", "index.html"};
  for (const std::string& candidate : candidates) {
    std::string key = rooted_key(candidate);
    if (std::optional<std::string> bytes = provider.find_asset(key)) {
      return LocalAsset{std::move(key), std::move(*bytes)};
    }
  }
  return std::nullopt;
}

LiteralText content_type_for(std::string_view key) {
  struct Type {
    std::string_view extension;
    LiteralText content_type;
  };
  static constexpr Type kTypes[] = {
      {"html", "text/html; charset=utf-8"},     {"htm", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},       {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"}, {"json", "application/json"},
      {"txt", "text/plain; charset=utf-8"},     {"svg", "image/svg+xml"},
      {"png", "image/png"},                     {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},                   {"gif", "image/gif"},
      {"webp", "image/webp"},                   {"ico", "image/vnd.microsoft.icon"},
      {"wasm", "application/wasm"},             {"woff", "font/woff"},
      {"woff2", "font/woff2"},
  };
  // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole key is taken as the name.
  const std::string_view name = key.substr(key.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // dot > 0 stops a name that is only an extension, such as ".html", from matching.
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view extension = name.substr(dot + 1);
    for (const Type& t : kTypes) {
      if (t.extension.size() != extension.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < extension.size() && same; ++i) {
        char c = extension[i];
        // Only ASCII letters are folded, so "HTM" matches the lowercase table entry.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        same = c == t.extension[i];
      }
      if (same) return t.content_type;
    }
  }
  return "application/octet-stream";
}

}  // namespace nurt::shell
