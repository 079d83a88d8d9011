/*
 * Checks how local_address builds the local origin's addresses and how decide_page_origin sorts an
 * Origin header into local or remote.
 */
#include "shell/bridge/origins.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

TEST(LocalAddress, RootsThePathAndEncodesWhatAPathCannotHold) {
  EXPECT_EQ(local_address("index.html"), "local://localhost/index.html");
  EXPECT_EQ(local_address("/index.html"), "local://localhost/index.html");
  EXPECT_EQ(local_address(""), "local://localhost/");
  // Space, ?, # and % cannot stand in a path as they are, so each becomes %XX, while the "/"
  // between segments stays.
  EXPECT_EQ(local_address("docs/a b?c#d%.html"), "local://localhost/docs/a%20b%3Fc%23d%25.html");
  // Bytes above ASCII are encoded one at a time, so a two-byte character yields two escapes.
  EXPECT_EQ(local_address("\xc3\xa9t\xc3\xa9"), "local://localhost/%C3%A9t%C3%A9");
}

TEST(PageOrigin, OnlyTheLocalOriginItselfIsLocal) {
  EXPECT_EQ(decide_page_origin("local://localhost").kind, PageOrigin::Kind::local);
  // Case and a trailing slash both count: only the exact serialisation is local, and a remote
  // origin keeps the header as its url, or empty text when none came.
  for (std::optional<std::string_view> header :
       {std::optional<std::string_view>("https://nurt.app"), std::optional<std::string_view>("null"),
        std::optional<std::string_view>("LOCAL://LOCALHOST"), std::optional<std::string_view>("local://localhost/"),
        std::optional<std::string_view>(""), std::optional<std::string_view>()}) {
    SCOPED_TRACE(header.value_or("<none>"));
    PageOrigin origin = decide_page_origin(header);
    EXPECT_EQ(origin.kind, PageOrigin::Kind::remote);
    EXPECT_EQ(origin.url, header.value_or(""));
  }
}

}  // namespace
}  // namespace nurt::shell
