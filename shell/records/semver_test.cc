#include "shell/records/semver.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

// The valid and invalid examples published with SemVer 2.0.0.
constexpr std::string_view kValid[] = {
    "0.0.4", "1.2.3", "10.20.30", "1.1.2-prerelease+meta", "1.1.2+meta", "1.1.2+meta-valid",
    "1.0.0-alpha", "1.0.0-beta", "1.0.0-alpha.beta", "1.0.0-alpha.beta.1", "1.0.0-alpha.1",
    "1.0.0-alpha0.valid", "1.0.0-alpha.0valid",
    "1.0.0-alpha-a.b-c-somethinglong+build.1-aef.1-its-okay", "1.0.0-rc.1+build.1",
    "2.0.0-rc.1+build.123", "1.2.3-beta", "10.2.3-DEV-SNAPSHOT", "1.2.3-SNAPSHOT-123", "1.0.0",
    "2.0.0", "1.1.7", "2.0.0+build.1848", "2.0.1-alpha.1227", "1.0.0-alpha+beta",
    "1.2.3----RC-SNAPSHOT.12.9.1--.12+788", "1.2.3----R-S.12.9.1--.12+meta",
    "1.2.3----RC-SNAPSHOT.12.9.1--.12", "1.0.0+0.build.1-rc.10000aaa-kk-0.1", "1.0.0-0A.is.legal",
};

constexpr std::string_view kInvalid[] = {
    "", "1", "1.2", "1.2.3-0123", "1.2.3-0123.0123", "1.1.2+.123", "+invalid", "-invalid",
    "-invalid+invalid", "-invalid.01", "alpha", "alpha.beta", "alpha.beta.1", "alpha.1",
    "alpha+beta", "alpha_beta", "alpha.", "alpha..", "beta", "1.0.0-alpha_beta", "-alpha.",
    "1.0.0-alpha..", "1.0.0-alpha..1", "1.0.0-alpha...1", "1.0.0-alpha....1", "01.1.1", "1.01.1",
    "1.1.01", "1.2.3.DEV", "1.2-SNAPSHOT", "1.2.31.2.3----RC-SNAPSHOT.12.09.1--..12+788",
    "1.2-RC-SNAPSHOT", "-1.0.3-gamma+b7718", "+justmeta", "9.8.7+meta+meta",
    "9.8.7-whatever+meta+meta", "1.0.0-", "1.0.0+", " 1.0.0", "1.0.0 ",
    // Beyond 64 bits.
    "18446744073709551616.0.0",
};

TEST(SemVer, AcceptsThePublishedValidExamplesAndPrintsThemBack) {
  for (std::string_view text : kValid) {
    SCOPED_TRACE(text);
    auto v = parse_semver(text);
    ASSERT_TRUE(v.ok()) << v.error().diagnostic();
    EXPECT_EQ(v->to_string(), text);
  }
}

TEST(SemVer, RejectsThePublishedInvalidExamplesWithATypedError) {
  for (std::string_view text : kInvalid) {
    SCOPED_TRACE(text);
    auto v = parse_semver(text);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().kind(), "SemVerError");
    EXPECT_NE(v.error().diagnostic().find("SemVerError { "), std::string::npos);
  }
}

TEST(SemVer, SplitsTheParts) {
  auto v = parse_semver("0.5.0");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->major, 0u);
  EXPECT_EQ(v->minor, 5u);
  EXPECT_EQ(v->patch, 0u);
  EXPECT_TRUE(v->pre_release.empty());
  EXPECT_TRUE(v->build.empty());

  auto w = parse_semver("1.2.3-rc.7+sha.5114f85");
  ASSERT_TRUE(w.ok());
  ASSERT_EQ(w->pre_release.size(), 2u);
  EXPECT_EQ(std::get<std::string>(w->pre_release[0]), "rc");
  EXPECT_EQ(std::get<std::uint64_t>(w->pre_release[1]), 7u);
  EXPECT_EQ(w->build, (std::vector<std::string>{"sha", "5114f85"}));
}

TEST(SemVer, PrecedenceFollowsTheSpecificationsChain) {
  constexpr std::string_view chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                        "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
                                        "1.0.0-rc.1", "1.0.0", "2.0.0", "2.1.0", "2.1.1"};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    SCOPED_TRACE(chain[i]);
    EXPECT_LT(*parse_semver(chain[i]), *parse_semver(chain[i + 1]));
  }
  // Build metadata does not take part in precedence.
  EXPECT_TRUE(std::is_eq(*parse_semver("1.0.0+a") <=> *parse_semver("1.0.0+b")));
}

}  // namespace
}  // namespace nurt::shell
