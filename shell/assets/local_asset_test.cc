/*
 * Checks resolve_local_asset and content_type_for against an in-memory provider that records every
 * key it is asked for. The tests pin down the order of the lookup candidates and how slashes, "."
 * segments, percent escapes and invalid UTF-8 are normalised. They also show that every other
 * path, including ".." segments and NUL bytes, ends at the offline page /index.html. Each stored
 * file's bytes equal its own path, so a result's bytes show which entry answered.
 */
#include "shell/assets/local_asset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/assets/testing/memory_assets.h"

namespace nurt::shell {
namespace {

using testing::files_named;
using testing::MemoryAssets;

// Holds one entry named with U+FFFD, so tests can see what invalid UTF-8 turns into, and one valid
// two-byte UTF-8 name that must pass through unchanged.
MemoryAssets::Files site() {
  return files_named({"/index.html", "/app.js", "/guide.html", "/docs/index.html", "/a b.txt", "/\xC3\xA9.txt",
                      "/\xEF\xBF\xBD.txt"});
}

TEST(LocalAsset, TriesThePathThenHtmlThenIndexThenTheOfflinePage) {
  MemoryAssets provider(site());
  // The trailing slash is dropped, so /docs and /docs.html miss before /docs/index.html answers;
  // the asked list shows that no later candidate is tried.
  auto docs = resolve_local_asset(provider, "/docs/");
  ASSERT_TRUE(docs.has_value());
  EXPECT_EQ(docs->key, "/docs/index.html");
  EXPECT_EQ(docs->bytes, "/docs/index.html");
  EXPECT_THAT(provider.asked(), ::testing::ElementsAre("/docs", "/docs.html", "/docs/index.html"));

  // Clears the recorded keys so the next expectation sees only the second resolution.
  provider.forget_asked();
  // No candidate matches, so all four are asked and the offline page answers.
  auto missing = resolve_local_asset(provider, "/nothing/here");
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->key, "/index.html");
  EXPECT_THAT(provider.asked(), ::testing::ElementsAre("/nothing/here", "/nothing/here.html",
                                                   "/nothing/here/index.html", "/index.html"));
}

TEST(LocalAsset, EveryRequestPathEndsAtAnEntryOrTheOfflinePage) {
  struct Case {
    std::string path;
    std::string_view key;
  };
  // Each case names the key that must answer; /index.html as the answer means every earlier
  // candidate missed.
  const Case cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/app.js", "/app.js"},
      {"/app.js/", "/app.js"},
      {"/guide", "/guide.html"},
      {"/docs", "/docs/index.html"},
      {"/a%20b.txt", "/a b.txt"},
      {"/%C3%A9.txt", "/\xC3\xA9.txt"},
      {"/%61pp.js", "/app.js"},
      // Repeated slashes and "." segments fall away, encoded or not.
      {"//app.js", "/app.js"},
      {"///docs///", "/docs/index.html"},
      {"/%2F%2Fapp.js", "/app.js"},
      {"/app.js%2F", "/app.js"},
      {"/./app.js", "/app.js"},
      {"/%2e/app.js", "/app.js"},
      // ".." is a plain segment: it names no entry and climbs nowhere.
      {"/..", "/index.html"},
      {"/../app.js", "/index.html"},
      {"/%2e%2e/", "/index.html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"/docs/../app.js", "/index.html"},
      {"/..%2f..%2fetc%2fpasswd", "/index.html"},
      {"\\..\\app.js", "/index.html"},
      // A NUL byte is part of the key; it does not cut it short.
      {"/%00", "/index.html"},
      {"/app.js%00", "/index.html"},
      {std::string("/app.js\0", 8), "/index.html"},
      // Bytes that are not UTF-8 become U+FFFD, one for each ill-formed run.
      {"/%ff.txt", "/\xEF\xBF\xBD.txt"},
      {"/%E9.txt", "/\xEF\xBF\xBD.txt"},
      {"/%C3.txt", "/\xEF\xBF\xBD.txt"},
      {"/%ED%A0%80.txt", "/index.html"},  // an encoded surrogate: three replacements
      {"/%ff%fe", "/index.html"},
      // Malformed escapes stand for themselves.
      {"/%", "/index.html"},
      {"/%4", "/index.html"},
      {"/%zz", "/index.html"},
      // Query and fragment characters are part of the path they were sent in.
      {"/app.js?x=1", "/index.html"},
      {"/app.js%3Fx=1", "/index.html"},
      {"/app.js#top", "/index.html"},
      {"/app.js%23top", "/index.html"},
      {"/?", "/index.html"},
      // Very long paths.
      {"/" + std::string(100000, 'a'), "/index.html"},
      {"/" + std::string(20000, '/') + "app.js", "/app.js"},
      {[] {
         std::string p;
         // 5000 encoded ".." segments: each decodes to a plain ".." segment, none names an entry,
         // and the offline page answers after a long key is built.
         for (int i = 0; i < 5000; ++i) p += "/%2e%2e";
         return p;
       }(),
       "/index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.path.substr(0, 60)));
    // A fresh provider for each case, so asked() holds only this case's lookups.
    MemoryAssets provider(site());
    auto asset = resolve_local_asset(provider, c.path);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->key, c.key);
    EXPECT_EQ(std::string(asset->bytes.begin(), asset->bytes.end()), c.key);
    // Only keys in their rooted form ever reach the table.
    for (const std::string& key : provider.asked()) {
      EXPECT_TRUE(key.starts_with('/')) << key;
      EXPECT_EQ(key.find("//"), std::string::npos) << key;
      EXPECT_EQ(key.find("/./"), std::string::npos) << key;
    }
  }
}

TEST(LocalAsset, WithoutAnOfflinePageNothingAnswers) {
  // Without /index.html the fallback has nothing to hit, so an unmatched path and the root both
  // give nothing.
  MemoryAssets provider(files_named({"/app.js"}));
  EXPECT_EQ(resolve_local_asset(provider, "/missing"), std::nullopt);
  EXPECT_EQ(resolve_local_asset(provider, "/"), std::nullopt);
  EXPECT_TRUE(resolve_local_asset(provider, "/app.js").has_value());
}

TEST(LocalAsset, ContentTypeByExtension) {
  // /.html and /html have no usable extension, /archive.tar.gz goes by its last extension only,
  // and /dir.html/file by its last segment.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/docs/INDEX.HTM", "text/html; charset=utf-8"},
      {"/app.js", "text/javascript; charset=utf-8"},
      {"/style.css", "text/css; charset=utf-8"},
      {"/data.json", "application/json"},
      {"/logo.svg", "image/svg+xml"},
      {"/icon.png", "image/png"},
      {"/font.woff2", "font/woff2"},
      {"/.html", "application/octet-stream"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/html", "application/octet-stream"},
      {"/dir.html/file", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (auto [key, type] : cases) EXPECT_EQ(content_type_for(key), type) << key;
}

}  // namespace
}  // namespace nurt::shell
