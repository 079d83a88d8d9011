// Semantic versions. Input: a version text, a newline, then a second version text.
//
// Beyond not crashing: a parsed version prints back to exactly its input (the grammar has one
// spelling per version: no leading zeros, no spaces); only the grammar's characters get through;
// and precedence is a consistent order that ignores build metadata.
#include <compare>

#include "fuzz/fuzz_support.h"
#include "shell/records/semver.h"

namespace {

using nurt::fuzz::require;
using nurt::shell::parse_semver;
using nurt::shell::SemVer;

bool only_grammar_characters(std::string_view text) {
  for (char c : text) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
              c == '+';
    if (!ok) return false;
  }
  return true;
}

std::weak_ordering reversed(std::weak_ordering o) {
  if (o < 0) return std::weak_ordering::greater;
  if (o > 0) return std::weak_ordering::less;
  return std::weak_ordering::equivalent;
}

void check_one(std::string_view text) {
  auto parsed = parse_semver(text);
  if (!parsed) {
    require(parsed.error().kind() == "SemVerError", "a rejected version is a SemVerError");
    return;
  }
  require(only_grammar_characters(text), "only the grammar's characters parse");
  require(parsed->to_string() == text, "a parsed version prints back to its input");
  require((*parsed <=> *parsed) == 0, "a version is equivalent to itself");
  SemVer without_build = *parsed;
  without_build.build.clear();
  require((*parsed <=> without_build) == 0, "precedence ignores build metadata");
  if (!parsed->pre_release.empty()) {
    SemVer release = without_build;
    release.pre_release.clear();
    require(without_build < release, "a pre-release precedes its release");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [first, second] = nurt::fuzz::split_fields<2>(data, size);
  check_one(first);
  check_one(second);
  auto a = parse_semver(first);
  auto b = parse_semver(second);
  if (a && b) {
    require((*a <=> *b) == reversed(*b <=> *a), "precedence is antisymmetric");
    if (*a == *b) require((*a <=> *b) == 0, "equal versions are equivalent");
    require((*a == *b) == (first == second), "versions are equal exactly when their texts are");
  }
  return 0;
}
