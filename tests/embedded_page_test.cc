// The offline page inside the built executable.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "context/embedded_assets.h"

namespace nurt {
namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(EmbeddedPage, TheExecutableHoldsTheBrotliCommandLinesStreamAndNoPlainCopy) {
  const std::string executable = read_file(NURT_TEST_EXECUTABLE);
  const std::string cli = read_file(NURT_TEST_CLI_PAGE);
  const std::string page = read_file(NURT_TEST_OFFLINE_PAGE);
  ASSERT_FALSE(cli.empty());
  ASSERT_FALSE(page.empty());

  // The table the program is built with holds exactly those bytes.
  const shell::AssetTable table = context::embedded_asset_table();
  ASSERT_EQ(table.asset_map.entries.size(), 1u);
  const shell::AssetBytes stored = table.asset_map.entries[0].value;
  EXPECT_EQ(std::string(stored.begin(), stored.end()), cli);

  // Once as data; a debug build's symbol information may repeat the constant's value.
  EXPECT_GE(count(executable, cli), 1u);
  // No line of the page, nor its style sheet, is in the executable as text.
  for (std::size_t begin = 0, end; (end = page.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = page.substr(begin, end - begin);
    if (line.size() > 16) {
      EXPECT_EQ(count(executable, line.substr(0, 40)), 0u) << line;
    }
  }
  EXPECT_EQ(count(executable, "place-items:center"), 0u);
}

}  // namespace
}  // namespace nurt
