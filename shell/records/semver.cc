#include "shell/records/semver.h"

#include <charconv>

namespace nurt::shell {
namespace {

Error semver_error(std::string detail, std::string_view text) {
  return Error("SemVerError", detail + " in \"" + std::string(text) + "\"");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool all_digits(std::string_view s) {
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// Parses a numeric part: digits only, no leading zero, fits in 64 bits.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || !all_digits(s) || (s.size() > 1 && s[0] == '0')) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto dot = s.find('.');
    parts.push_back(s.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    s.remove_prefix(dot + 1);
  }
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  std::string_view rest = text;
  std::string_view build_text, pre_text;
  bool has_build = false, has_pre = false;
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    build_text = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    has_build = true;
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre_text = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    has_pre = true;
  }

  auto core = split_dots(rest);
  if (core.size() != 3) return semver_error("expected major.minor.patch", text);
  SemVer v;
  const char* names[] = {"major", "minor", "patch"};
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    if (!parse_number(core[static_cast<size_t>(i)], *fields[i]))
      return semver_error(std::string("invalid ") + names[i] + " version number", text);
  }

  if (has_pre) {
    for (std::string_view id : split_dots(pre_text)) {
      if (id.empty()) return semver_error("empty pre-release identifier", text);
      for (char c : id)
        if (!is_identifier_char(c)) return semver_error("invalid character in pre-release identifier", text);
      if (all_digits(id)) {
        std::uint64_t n;
        if (!parse_number(id, n)) return semver_error("invalid numeric pre-release identifier", text);
        v.pre_release.emplace_back(n);
      } else {
        v.pre_release.emplace_back(std::string(id));
      }
    }
  }
  if (has_build) {
    for (std::string_view id : split_dots(build_text)) {
      if (id.empty()) return semver_error("empty build metadata identifier", text);
      for (char c : id)
        if (!is_identifier_char(c)) return semver_error("invalid character in build metadata", text);
      v.build.emplace_back(id);
    }
  }
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
  for (size_t i = 0; i < pre_release.size(); ++i) {
    s += i == 0 ? '-' : '.';
    if (auto* n = std::get_if<std::uint64_t>(&pre_release[i])) s += std::to_string(*n);
    else s += std::get<std::string>(pre_release[i]);
  }
  for (size_t i = 0; i < build.size(); ++i) {
    s += i == 0 ? '+' : '.';
    s += build[i];
  }
  return s;
}

std::weak_ordering SemVer::operator<=>(const SemVer& o) const {
  if (auto c = major <=> o.major; c != 0) return c;
  if (auto c = minor <=> o.minor; c != 0) return c;
  if (auto c = patch <=> o.patch; c != 0) return c;
  // A version with a pre-release has lower precedence than the same version without one.
  if (pre_release.empty() && o.pre_release.empty()) return std::weak_ordering::equivalent;
  if (pre_release.empty()) return std::weak_ordering::greater;
  if (o.pre_release.empty()) return std::weak_ordering::less;
  for (size_t i = 0; i < pre_release.size() && i < o.pre_release.size(); ++i) {
    const auto& a = pre_release[i];
    const auto& b = o.pre_release[i];
    if (a.index() != b.index()) return a.index() == 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    if (auto c = a <=> b; c != 0) return c;
  }
  return pre_release.size() <=> o.pre_release.size();
}

}  // namespace nurt::shell
