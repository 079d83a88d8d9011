// Semantic versions (SemVer 2.0.0): major.minor.patch, optional pre-release and build metadata.
//
//   Result<SemVer> v = parse_semver("1.0.0-rc.1+build.5");
#pragma once

#include <cstdint>
#include <compare>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/result.h"

namespace nurt::shell {

// A pre-release identifier is numeric or alphanumeric; the two compare differently.
using PreReleaseIdentifier = std::variant<std::uint64_t, std::string>;

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<PreReleaseIdentifier> pre_release;
  std::vector<std::string> build;

  std::string to_string() const;

  // Equality includes build metadata; precedence (operator<=>) ignores it, as SemVer says.
  bool operator==(const SemVer&) const = default;
  std::weak_ordering operator<=>(const SemVer& other) const;
};

// Errors have the kind "SemVerError" and say which part is wrong and where.
Result<SemVer> parse_semver(std::string_view text);

}  // namespace nurt::shell
