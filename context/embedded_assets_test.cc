/*
 * Checks the single embedded offline page from end to end: the table from embedded_asset_table,
 * the provider that make_asset_provider builds on it, and shell::resolve_local_asset on top of
 * that provider. The table stores one compressed stream under "/index.html", and the provider
 * decodes it afresh on every lookup. The tests compare the result with expected_page, with the
 * file at NURT_TEST_OFFLINE_PAGE, and with the header fields that Bits reads from the raw stream.
 * Keys other than the exact one miss in find_asset, yet resolve_local_asset answers each listed
 * local path with the page.
 */
#include "context/embedded_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "context/configuration.h"
#include "context/service.h"
#include "shell/assets/local_asset.h"

namespace nurt::context {
namespace {

// The offline notice page for `host`, line by line.
std::string expected_page(std::string_view host) {
  // A string_view cannot be joined to the literals with +, so the host is made a std::string. It
  // appears twice, in the heading and in the link, which is why the page's size is 613 plus twice
  // the host's length.
  const std::string h(host);
  return "<!doctype html>\n"
         "<html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>NURT</title>\n"
         "<style>body{margin:0;min-height:100vh;display:grid;place-items:center;background:#0b0d08;"
         "color:#f0ebdd;font:17px/1.6 Georgia,serif;text-align:center;padding:24px}"
         "h1{font-weight:600;font-size:1.5rem}a{color:#d5a95e}</style></head>\n"
         "<body><main><h1>NURT opens " + h + "</h1><p>This window shows the live NURT app, so it needs an "
         "internet connection.<br>Connect to the internet, then close and reopen NURT.</p>"
         "<p><a href=\"https://" + h + "/account\">Try again</a></p></main></body></html>\n";
}

TEST(EmbeddedAssets, TheTableHoldsTheOnePageAndEmptyHashTables) {
  const shell::AssetTable table = embedded_asset_table();
  EXPECT_EQ(table.asset_map.hash_key, 0xE207DE9EB6020399ULL);
  ASSERT_EQ(table.asset_map.displacements.size(), 1u);
  EXPECT_EQ(table.asset_map.displacements[0], (shell::DisplacementPair{0, 0}));
  ASSERT_EQ(table.asset_map.entries.size(), 1u);
  EXPECT_EQ(table.asset_map.entries[0].key, "/index.html");

  EXPECT_TRUE(table.global_csp_hashes.empty());
  // The CSP hash map is built with the same key as the asset map but holds neither displacements
  // nor entries, so there are no page hashes to collect.
  EXPECT_EQ(table.page_csp_hashes.hash_key, table.asset_map.hash_key);
  EXPECT_TRUE(table.page_csp_hashes.displacements.empty());
  EXPECT_TRUE(table.page_csp_hashes.entries.empty());

  // Two tables are two views of the same constant data.
  EXPECT_EQ(embedded_asset_table().asset_map.entries[0].value.data(), table.asset_map.entries[0].value.data());
}

TEST(EmbeddedAssets, ThePageIsTheConfiguredFileWithTheServiceHost) {
  auto provider = make_asset_provider(embedded_asset_table());
  auto page = provider->find_asset("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, expected_page(kServiceHost));
  // 613 is the length of expected_page's fixed text, and the host is added twice: an 8-character
  // host would give 629 bytes.
  EXPECT_EQ(page->size(), 613 + 2 * kServiceHost.size());
  // The link is the main window's own address.
  EXPECT_NE(page->find("href=\"" + std::string(account_page_address()) + "\""), std::string::npos);

  // NURT_TEST_OFFLINE_PAGE is a path supplied by the build. Binary mode keeps line endings exactly
  // as stored, so the comparison is byte for byte.
  std::ifstream configured(NURT_TEST_OFFLINE_PAGE, std::ios::binary);
  ASSERT_TRUE(configured) << NURT_TEST_OFFLINE_PAGE;
  EXPECT_EQ(*page, std::string(std::istreambuf_iterator<char>(configured), {}));

  // Every call decodes again into a buffer of its own.
  auto again = provider->find_asset("/index.html");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *page);
  EXPECT_NE(again->data(), page->data());
}

// Reads a Brotli stream's header bits, least significant first.
class Bits {
 public:
  // Reading starts at bit 0 of byte 0.
  explicit Bits(shell::AssetBytes bytes) : bytes_(bytes) {}
  // Reads n bits and advances the cursor, with the first bit read landing in bit 0 of the result.
  // For a first byte 0x1b (binary 00011011) with one bit already taken, take(3) reads bits 1, 2
  // and 3, which are 1, 0 and 1, and returns 1 + 0·2 + 1·4 = 5.
  std::uint32_t take(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++at_) v |= ((std::uint32_t{bytes_[at_ / 8]} >> (at_ % 8)) & 1u) << i;
    return v;
  }

 private:
  shell::AssetBytes bytes_;
  // Bit cursor over the whole stream: at_ / 8 picks the byte and at_ % 8 picks the bit within it.
  std::size_t at_ = 0;
};

TEST(EmbeddedAssets, TheStreamIsOneLastCompressedMetaBlockWithA22BitWindow) {
  const shell::AssetBytes stream = embedded_asset_table().asset_map.entries[0].value;
  const std::size_t page_size = 613 + 2 * kServiceHost.size();
  ASSERT_GT(stream.size(), 4u);
  EXPECT_LT(stream.size(), page_size) << "compressed, not stored";
  // 0x1b fixes the whole first byte. Traced through Bits, it gives 1, then a window code of 5 (17
  // + 5 = 22), then ISLAST 1 and ISLASTEMPTY 0, and finally two zero bits, so the nibble count is
  // 4.
  EXPECT_EQ(stream[0], 0x1b);

  Bits bits(stream);
  ASSERT_EQ(bits.take(1), 1u);
  EXPECT_EQ(17 + bits.take(3), 22u) << "window bits";
  EXPECT_EQ(bits.take(1), 1u) << "ISLAST: the first meta-block is the only one";
  EXPECT_EQ(bits.take(1), 0u) << "ISLASTEMPTY";
  // The 2-bit field counts nibbles from 4, so field values 0 to 2 give 4 to 6; a value of 3 would
  // give 7 and fail the assertion. With 4 nibbles, the length minus one is read as 16 bits.
  const std::uint32_t nibbles = 4 + bits.take(2);
  ASSERT_LE(nibbles, 6u);
  // A last meta-block has no ISUNCOMPRESSED bit: it always holds the compressed form.
  EXPECT_EQ(bits.take(static_cast<int>(4 * nibbles)) + 1, page_size) << "the meta-block holds the whole page";
}

TEST(EmbeddedAssets, OtherKeysFindNothing) {
  auto provider = make_asset_provider(embedded_asset_table());
  // Each miss differs from "/index.html" in one way: no leading slash, other letter case, empty,
  // root only, an extra directory, a suffix, or another file. find_asset matches the whole key
  // exactly.
  constexpr std::string_view kMisses[] = {"index.html", "/INDEX.HTML", "", "/", "/offline/index.html",
                                          "/index.html.br", "/favicon.ico"};
  for (std::string_view key : kMisses) EXPECT_EQ(provider->find_asset(key), std::nullopt) << key;
}

TEST(EmbeddedAssets, ListingAndHashes) {
  const shell::AssetTable table = embedded_asset_table();
  auto provider = make_asset_provider(table);
  std::span<const shell::AssetEntry> listed = provider->list_assets();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].key, "/index.html");
  // The stored compressed bytes themselves, not the page's text.
  EXPECT_EQ(listed[0].value.data(), table.asset_map.entries[0].value.data());
  EXPECT_EQ(listed[0].value.size(), table.asset_map.entries[0].value.size());

  // No page has CSP hashes, which matches the empty page_csp_hashes table checked in the first
  // test.
  EXPECT_TRUE(provider->collect_csp_hashes("/index.html").empty());
}

TEST(EmbeddedAssets, EveryLocalPathIsAnsweredWithTheOfflinePage) {
  auto provider = make_asset_provider(embedded_asset_table());
  const std::string page = expected_page(kServiceHost);
  // The paths include encoded traversal, an encoded NUL, an invalid byte, doubled slashes, and a
  // query with a fragment. Each still resolves to the key "/index.html" and the decoded page, with
  // the HTML content type.
  for (std::string_view path : {"", "/", "/index.html", "/index", "/account", "/%2e%2e/%2e%2e/etc/passwd", "/%00",
                                "/%ff", "//index.html//", "/index.html?x#y"}) {
    SCOPED_TRACE(path);
    auto asset = shell::resolve_local_asset(*provider, path);
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->key, "/index.html");
    EXPECT_EQ(asset->bytes, page);
    EXPECT_EQ(shell::content_type_for(asset->key), "text/html; charset=utf-8");
  }
}

}  // namespace
}  // namespace nurt::context
