// The embedder end to end: a folder of a few thousand files, compressed, laid out and written
// as C++ at build time, then compiled into this test.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "shell/assets/asset_table.h"
#include "tools/asset_folder.h"
#include "tools/asset_source.h"

namespace nurt::tools {

// Defined by the source the embedder writes from the fixture folder at build time.
shell::AssetTable fixture_asset_table();

namespace {

namespace fs = std::filesystem;

// `decoded` goes in as the buffer's capacity of `size` bytes and comes back as the bytes written,
// so a stream longer than `size` fails the first check and a shorter one fails the second.
std::string decode(shell::AssetBytes stream, std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  const bool ok = BrotliDecoderDecompress(stream.size(), stream.data(), &decoded,
                                          reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_DECODER_RESULT_SUCCESS;
  EXPECT_TRUE(ok);
  EXPECT_EQ(decoded, size);
  return out;
}

// Every file of the folder by its key, read without the embedder's own code.
std::map<std::string, std::string> fixture_files() {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(NURT_TEST_FIXTURE_FOLDER)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    // Keys are a slash plus the path relative to the folder with forward separators, the same form
    // the embedder gives "/a.txt" below.
    std::string key(1, '/');
    key += e.path().lexically_relative(NURT_TEST_FIXTURE_FOLDER).generic_string();
    files[key] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST(Embedder, EveryFileOfTheFolderIsFoundWithItsContents) {
  const shell::AssetTable table = fixture_asset_table();
  const std::map<std::string, std::string> files = fixture_files();
  ASSERT_GT(files.size(), 3000u);
  ASSERT_EQ(table.asset_map.entries.size(), files.size());
  // Five keys per bucket, rounded up: 3001 files would give 601 displacement pairs.
  EXPECT_EQ(table.asset_map.displacements.size(), (files.size() + 4) / 5);
  // The fixture must hold names that are awkward inside C++ source: a line break, a comment end
  // and bytes outside ASCII.
  ASSERT_TRUE(files.contains("/odd/line\nbreak.txt"));
  ASSERT_TRUE(files.contains("/odd/end*/comment.txt"));
  ASSERT_TRUE(files.contains("/odd/caf\xC3\xA9.txt"));

  for (const auto& [key, contents] : files) {
    SCOPED_TRACE(key);
    const shell::AssetBytes* stream = table.asset_map.find(key);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(decode(*stream, contents.size()), contents);
    // Near misses, with ".br" appended or without the leading slash, must not be found; the odd
    // names are left out of this check.
    if (!key.starts_with("/odd/")) {
      EXPECT_EQ(table.asset_map.find(key + ".br"), nullptr);
      EXPECT_EQ(table.asset_map.find(key.substr(1)), nullptr);
    }
  }
  // Absent keys: empty, the root, folder names, a file name not in the fixture, a similar odd name
  // and an upper-case name.
  for (std::string_view absent : {"", "/", "/odd", "/group1", "/group1/sub1/file-3000.txt", "/odd/percentA.txt",
                                  "/odd/caf\xEF\xBF\xBD.txt", "/INDEX.HTML"}) {
    EXPECT_EQ(table.asset_map.find(absent), nullptr) << absent;
  }
  // The generated table has no CSP hashes, and its empty page map shares the asset map's hash key.
  EXPECT_TRUE(table.global_csp_hashes.empty());
  EXPECT_TRUE(table.page_csp_hashes.entries.empty());
  EXPECT_EQ(table.page_csp_hashes.hash_key, table.asset_map.hash_key);
}

TEST(Embedder, CompressesAsTheReferenceEncoderDoesAtQuality9Window22) {
  const std::string text = "<!doctype html>\n<title>NURT</title>\n";
  auto stream = brotli_compress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  ASSERT_TRUE(stream.ok());
  EXPECT_EQ((*stream)[0], 0x1b) << "22-bit window, one last meta-block";
  EXPECT_EQ(decode(*stream, text.size()), text);
  auto empty = brotli_compress({});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(decode(*empty, 0), "");
}

TEST(Embedder, RefusesWhatCannotBecomeATable) {
  const fs::path dir = fs::path(testing::TempDir()) / "embedder_refusals";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A missing folder and a plain file given as the folder are both refused.
  EXPECT_EQ(read_asset_folder(dir / "missing").error().kind(), "AssetFolderError");
  std::ofstream(dir / "a.txt") << "a";
  EXPECT_EQ(read_asset_folder(dir / "a.txt").error().kind(), "AssetFolderError");

  // Each bad entry is removed after its check, so every later read fails for one cause only and
  // the last read sees only a.txt.
  std::ofstream(dir / "bad\xFF.txt") << "b";
  auto not_utf8 = read_asset_folder(dir);
  ASSERT_FALSE(not_utf8.ok());
  EXPECT_NE(not_utf8.error().message().find("not UTF-8"), std::string::npos);
  fs::remove(dir / "bad\xFF.txt");

  fs::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_FALSE(read_asset_folder(dir).ok());
  fs::remove(dir / "dangling");

  auto files = read_asset_folder(dir);
  ASSERT_TRUE(files.ok());
  ASSERT_EQ(files->size(), 1u);
  EXPECT_EQ((*files)[0].key, "/a.txt");

  // A layout for one key: hash key 0, one bucket with the pair (0, 0), and slot 0 holding asset 0.
  PerfectHashLayout layout{0, {{0, 0}}, {0}};
  const EmbeddedAsset asset{"/a.txt", 1, {0x0b, 0x00, 0x80, 0x61, 0x03}};
  // Empty, leading or trailing scope, a space, a leading digit, a single colon and a hyphen are
  // refused; a bare "f" passes.
  for (std::string_view bad : {"", "::f", "a::", "a b", "1x", "a:b", "ns::f-g"}) {
    auto source = asset_table_source(std::span(&asset, 1), layout, bad);
    ASSERT_FALSE(source.ok()) << bad;
    EXPECT_EQ(source.error().kind(), "SourceError");
  }
  EXPECT_TRUE(asset_table_source(std::span(&asset, 1), layout, "f").ok());
  EXPECT_FALSE(asset_table_source({}, layout, "f").ok()) << "a layout for another number of assets";
}

}  // namespace
}  // namespace nurt::tools
