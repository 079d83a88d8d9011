/*
 * Checks the two steps a page's directory name goes through: parse_base_directory turns the name
 * into a BaseDirectory, and resolve_base_directory turns that into a path against a
 * DirectoryLayout. The fixed layout from sample() pins the expected paths. Unknown names and unset
 * folders must fail with a clear error, and the layout of the running process is checked only for
 * being absolute.
 */
#include "shell/commands/rules/base_directories.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

// Download is the only optional folder set here, so video and runtime stay absent for the error
// test below.
DirectoryLayout sample() {
  DirectoryLayout l;
  l.home = "/home/ada";
  l.cache = "/home/ada/.cache";
  l.config = "/home/ada/.config";
  l.data = "/home/ada/.local/share";
  l.temp = "/tmp";
  l.resource = "/opt/nurt";
  l.download = "/home/ada/Downloads";
  l.identifier = "app.nurt";
  return l;
}

TEST(BaseDirectories, ResolvesEachKindAgainstTheLayout) {
  const struct {
    std::string_view name, path;
  } cases[] = {
      {"home", "/home/ada"}, {"cache", "/home/ada/.cache"}, {"config", "/home/ada/.config"},
      {"data", "/home/ada/.local/share"}, {"localData", "/home/ada/.local/share"}, {"temp", "/tmp"},
      {"resource", "/opt/nurt"}, {"appConfig", "/home/ada/.config/app.nurt"},
      {"appData", "/home/ada/.local/share/app.nurt"}, {"appLocalData", "/home/ada/.local/share/app.nurt"},
      {"appCache", "/home/ada/.cache/app.nurt"}, {"appLog", "/home/ada/.local/share/app.nurt/logs"},
      {"executable", "/home/ada/.local/bin"}, {"font", "/home/ada/.local/share/fonts"},
      {"download", "/home/ada/Downloads"},
  };
  // In the expected paths, each app* entry joins the identifier onto cache, config or data, and
  // appLog adds logs below appData.
  DirectoryLayout l = sample();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE tags each failure with its name, and each ASSERT ends the case before a failed
    // Result is dereferenced.
    auto kind = parse_base_directory(c.name);
    ASSERT_TRUE(kind.ok());
    auto path = resolve_base_directory(*kind, l);
    ASSERT_TRUE(path.ok()) << path.error().diagnostic();
    EXPECT_EQ(*path, c.path);
  }
}

TEST(BaseDirectories, UnknownKindsAndMissingFoldersAreClearErrors) {
  // Parsing is exact: case matters, snake_case and trailing spaces are refused, and nothing
  // path-like is accepted.
  for (std::string_view bad : {"", "AppData", "app_data", "appdata ", "../home"}) {
    SCOPED_TRACE(bad);
    auto kind = parse_base_directory(bad);
    ASSERT_FALSE(kind.ok());
    EXPECT_EQ(kind.error().kind(), "UnknownDirectory");
  }
  auto video = resolve_base_directory(BaseDirectory::video, sample());
  ASSERT_FALSE(video.ok());
  EXPECT_EQ(video.error().message(), "the user has no video directory");
  EXPECT_FALSE(resolve_base_directory(BaseDirectory::runtime, sample()).ok());
}

TEST(BaseDirectories, TheProcessLayoutIsAbsolute) {
  DirectoryLayout l = DirectoryLayout::of_this_process("app.nurt");
  for (const std::string* dir : {&l.home, &l.cache, &l.config, &l.data, &l.temp, &l.resource}) {
    ASSERT_FALSE(dir->empty());
    EXPECT_EQ(dir->front(), '/') << *dir;
  }
}

}  // namespace
}  // namespace nurt::shell
