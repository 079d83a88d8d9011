// The description of the built package: name, parsed version, authors, description and
// package name.
#pragma once

#include <string>
#include <string_view>

#include "shell/records/semver.h"

namespace nurt::shell {

struct PackageDescription {
  std::string name;
  SemVer version;
  std::string_view authors;       // constant text
  std::string_view description;   // constant text
  std::string_view package_name;  // constant text
  bool operator==(const PackageDescription&) const = default;
};

}  // namespace nurt::shell
