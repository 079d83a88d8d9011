/*
 * Answers path questions by string work alone. segments splits on slashes and drops the empty
 * pieces. normalize_segments rebuilds the path after resolving "." and ".." against the kept
 * segments. The public functions add the rules for empty input, a leading slash and a trailing
 * slash around these steps. last_segment serves base_name and ext_name; dir_name trims its own
 * slashes.
 */
#include "shell/commands/rules/path_rules.h"

#include <vector>

namespace nurt::shell {
namespace {

// Views point into path, which must outlive the result. Empty pieces are skipped, so "//a//b"
// gives "a" and "b".
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string normalize_segments(std::string_view path, bool absolute) {
  std::vector<std::string_view> kept;
  for (std::string_view s : segments(path)) {
    if (s == ".") continue;
    if (s == "..") {
      // ".." removes the segment before it unless that is itself a kept "..". With nothing to
      // remove, an absolute path drops it ("/.." gives "/"), and a relative path keeps it
      // ("a/../.." gives "..").
      if (!kept.empty() && kept.back() != "..") kept.pop_back();
      else if (!absolute) kept.push_back(s);
      continue;
    }
    kept.push_back(s);
  }
  // A relative path that keeps nothing comes out empty; each caller chooses what to return
  // instead.
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out;
}

// The last segment's range, trailing slashes ignored.
std::string_view last_segment(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // "/" and "//" have no last segment, so they give an empty range.
  if (path == "/") return {};
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  bool absolute = is_absolute_path(path);
  std::string out = normalize_segments(path, absolute);
  // One character appended, not a one-character literal assigned: g++ 12 warns falsely
  // (-Wrestrict) on the string copy that the assignment inlines.
  if (out.empty()) out.push_back(absolute ? '/' : '.');
  // Puts back a trailing slash the rebuild dropped, so "./" stays "./"; an output that is just "/"
  // already ends in one and is not doubled.
  if (path.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string join_paths(std::span<const std::string> parts) {
  std::string joined;
  for (const std::string& p : parts) {
    // Empty parts are skipped; if all are empty, joined stays "" and normalize_path turns it into
    // ".".
    if (p.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += p;
  }
  return normalize_path(joined);
}

std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  bool absolute = false;
  // Walks from the right and stops after the first absolute part, so {"/foo/bar", "/tmp/file/"}
  // never looks at "/foo/bar".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    absolute = is_absolute_path(*it);
  }
  if (!absolute) resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + "/" + resolved;
  // Normalised as absolute, so ".." cannot climb above the root, and no trailing slash is put
  // back.
  std::string out = normalize_segments(resolved, true);
  return out.empty() ? "/" : out;
}

std::string base_name(std::string_view path, std::optional<std::string_view> suffix) {
  std::string_view last = last_segment(path);
  // Requiring last to be longer than suffix means a name equal to the suffix is never cut to
  // nothing.
  if (suffix && !suffix->empty() && last.size() > suffix->size() && last.ends_with(*suffix))
    last.remove_suffix(suffix->size());
  return std::string(last);
}

std::string dir_name(std::string_view path) {
  if (path.empty()) return ".";
  bool absolute = is_absolute_path(path);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view dir = path.substr(0, slash);
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  // The only slash was the first character, as in "/top", so the parent is the root.
  if (dir.empty()) return absolute ? "/" : ".";
  return std::string(dir);
}

std::string ext_name(std::string_view path) {
  std::string_view last = last_segment(path);
  auto dot = last.rfind('.');
  // A dot at position 0 starts a hidden name, so ".profile" has no extension; "index." gives ".".
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(last.substr(dot));
}

}  // namespace nurt::shell
