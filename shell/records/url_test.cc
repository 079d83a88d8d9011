#include "shell/records/url.h"

#include <gtest/gtest.h>

#include "shell/records/window_description.h"

namespace nurt::shell {
namespace {

TEST(Url, ParsesAnAbsoluteAddressIntoItsParts) {
  auto u = Url::parse("HTTPS://nurt.app:8443/account?x=1#top");
  ASSERT_TRUE(u.ok()) << u.error().diagnostic();
  EXPECT_EQ(u->scheme(), "https");
  EXPECT_EQ(u->host(), "nurt.app");
  EXPECT_EQ(u->port(), 8443);
  EXPECT_EQ(u->path(), "/account");
  EXPECT_EQ(u->query(), "x=1");
  EXPECT_EQ(u->fragment(), "top");

  auto plain = Url::parse("https://nurt.app/account");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->port(), std::nullopt);
  EXPECT_EQ(plain->query(), std::nullopt);
  EXPECT_EQ(plain->text(), "https://nurt.app/account");
  EXPECT_EQ(plain->user_info(), std::nullopt);

  // Present even when empty: "@" alone still starts an authority with user information.
  EXPECT_EQ(Url::parse("https://user:secret@nurt.app/")->user_info(), "user:secret");
  EXPECT_EQ(Url::parse("https://@nurt.app/")->user_info(), "");
}

TEST(Url, RejectsWhatIsNotAnAbsoluteUrl) {
  const std::string_view bads[] = {"", "account", "/account", "https://exa mple.org/", "https://[::1/",
                               "http://host:99999/", std::string_view("https://a\0b/", 12),
                               // dot segments leave "//h/x", which would read as a host
                               "data:/..//h/x", "a:/.//b",
                               // escapes in the host that decode to what a host cannot hold
                               "http://a%2Fb/c", "http://a%20b/", "http://a%40b/", "http://a%3Fb/",
                               // two "@": a browser would take the host after the last one
                               "https://a@b@example.org/"};
  for (std::string_view bad : bads) {
    SCOPED_TRACE(bad);
    auto u = Url::parse(bad);
    ASSERT_FALSE(u.ok());
    EXPECT_EQ(u.error().kind(), "UrlError");
  }
}

TEST(WindowUrl, SortsAddressesIntoTheThreeKinds) {
  auto external = parse_window_url("https://nurt.app/account");
  ASSERT_TRUE(external.ok());
  EXPECT_TRUE(std::holds_alternative<ExternalAddress>(*external));

  auto path = parse_window_url("index.html");
  ASSERT_TRUE(path.ok());
  ASSERT_TRUE(std::holds_alternative<AppPath>(*path));
  EXPECT_EQ(std::get<AppPath>(*path).path, "index.html");

  auto custom = parse_window_url("local://localhost/index.html");
  ASSERT_TRUE(custom.ok());
  EXPECT_TRUE(std::holds_alternative<CustomProtocolAddress>(*custom));

  EXPECT_FALSE(parse_window_url("https://exa mple.org/").ok());
}

}  // namespace
}  // namespace nurt::shell
