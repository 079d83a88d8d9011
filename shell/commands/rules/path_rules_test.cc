/*
 * Table tests for the path rules: each row runs through the functions and is compared with its
 * expected result, and SCOPED_TRACE names the failing input.
 */
#include "shell/commands/rules/path_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace nurt::shell {
namespace {

struct Case {
  std::string_view in;
  std::string_view out;
};

TEST(PathRules, Normalize) {
  // "a/b/../../../c": the first two ".." remove b and a, and the third has nothing left to remove,
  // so it stays and the result is "../c".
  constexpr Case cases[] = {
      {"", "."}, {".", "."}, {"/", "/"}, {"//", "/"}, {"a//b", "a/b"}, {"/a/./b/../c/", "/a/c/"},
      {"/..", "/"}, {"/../a", "/a"}, {"../a", "../a"}, {"a/../..", ".."}, {"a/..", "."},
      {"./", "./"}, {"a/b/../../../c", "../c"}, {"/a/b/", "/a/b/"}, {"foo/bar//baz/asdf/quux/..", "foo/bar/baz/asdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalize_path(c.in), c.out);
  }
}

TEST(PathRules, JoinAndResolve) {
  using V = std::vector<std::string>;
  // The final ".." removes "quux", and the leading slash of the first part keeps the result
  // absolute.
  EXPECT_EQ(join_paths(V{"/foo", "bar", "baz/asdf", "quux", ".."}), "/foo/bar/baz/asdf");
  EXPECT_EQ(join_paths(V{"a", "", "../b", "c"}), "b/c");
  EXPECT_EQ(join_paths(V{}), ".");
  EXPECT_EQ(join_paths(V{"", ""}), ".");

  EXPECT_EQ(resolve_paths(V{"/foo/bar", "./baz"}, "/cwd"), "/foo/bar/baz");
  // Resolving stops at the absolute "/tmp/file/", so "/foo/bar" and cwd are ignored and the
  // trailing slash goes.
  EXPECT_EQ(resolve_paths(V{"/foo/bar", "/tmp/file/"}, "/cwd"), "/tmp/file");
  EXPECT_EQ(resolve_paths(V{"www", "static_files/png/", "../gif/image.gif"}, "/home/u"),
            "/home/u/www/static_files/gif/image.gif");
  EXPECT_EQ(resolve_paths(V{}, "/home/u"), "/home/u");
  // ".." at the root stays at "/".
  EXPECT_EQ(resolve_paths(V{"/", ".."}, "/x"), "/");
}

TEST(PathRules, BaseDirAndExtension) {
  constexpr struct {
    std::string_view path, base, dir, ext;
  } cases[] = {
      {"/foo/bar/baz/asdf/quux.html", "quux.html", "/foo/bar/baz/asdf", ".html"},
      {"/a/b/", "b", "/a", ""},
      {"/", "", "/", ""},
      {"", "", ".", ""},
      {"file", "file", ".", ""},
      {".profile", ".profile", ".", ""},
      {"a/.profile.sh", ".profile.sh", "a", ".sh"},
      {"index.", "index.", ".", "."},
      {"//a//b//", "b", "//a", ""},
      {"/top", "top", "/", ""},
      {"archive.tar.gz", "archive.tar.gz", ".", ".gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(base_name(c.path), c.base);
    EXPECT_EQ(dir_name(c.path), c.dir);
    EXPECT_EQ(ext_name(c.path), c.ext);
  }
  EXPECT_EQ(base_name("/a/quux.html", ".html"), "quux");
  // The suffix equals the whole segment, so it is left uncut.
  EXPECT_EQ(base_name("/a/.html", ".html"), ".html") << "never cut to nothing";
  EXPECT_EQ(base_name("/a/quux.html", ".txt"), "quux.html");
  EXPECT_TRUE(is_absolute_path("/x"));
  EXPECT_FALSE(is_absolute_path("x/"));
  EXPECT_FALSE(is_absolute_path(""));
}

}  // namespace
}  // namespace nurt::shell
