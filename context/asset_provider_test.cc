// The provider over tables other than the product's: corrupt streams, large files, hashes.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "context/embedded_assets.h"

namespace nurt::context {
namespace {

// One key for the asset map and the page map of every table built here, each given the single pair
// in kOnePair for its single entry.
constexpr std::uint64_t kHashKey = 0xE207DE9EB6020399ULL;
constexpr shell::DisplacementPair kOnePair[] = {{0, 0}};

// Quality 9 with a 22-bit window; out starts at the encoder's upper bound and is shrunk to the
// size the encoder writes back.
std::vector<std::uint8_t> compress(std::string_view data) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, data.size(),
                                    reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// A provider whose one entry, "/index.html", holds `stream`. The entry lives in `storage`.
struct OneEntryTable {
  // entry views the bytes member, which is declared first and so is filled before entry is set;
  // the empty CSP parts leave only the asset map in use.
  explicit OneEntryTable(std::vector<std::uint8_t> stream) : bytes(std::move(stream)) {
    entry[0] = {"/index.html", bytes};
    provider = make_asset_provider(shell::AssetTable{{kOnePair, entry, kHashKey}, {}, {{}, {}, kHashKey}});
  }
  std::vector<std::uint8_t> bytes;
  shell::AssetEntry entry[1];
  std::unique_ptr<shell::AssetProvider> provider;
};

TEST(AssetProvider, ACorruptOrTruncatedStreamFindsNothingAndSaysNothing) {
  const std::string page = "<!doctype html>\n<p>" + std::string(3000, 'x') + "</p>\n";
  const std::vector<std::uint8_t> good = compress(page);
  // The intact stream decodes first, so each later miss comes from the damage and not from the
  // table or the compressor.
  ASSERT_EQ(OneEntryTable(good).provider->find_asset("/index.html"), page);

  std::vector<std::vector<std::uint8_t>> bad = {
      {},                                   // nothing at all
      {0xff, 0xff, 0xff, 0xff},             // not a stream
      {'<', 'h', 't', 'm', 'l', '>'},       // the text itself, never compressed
  };
  // Every proper prefix, from one byte up to one short of the full stream; each must fail because
  // the decoder still wants input when the stream ends.
  for (std::ptrdiff_t cut = 1; cut < std::ssize(good); ++cut) bad.emplace_back(good.begin(), good.begin() + cut);
  std::vector<std::uint8_t> trailing = good;
  // A complete stream plus one byte: the decoder reports success, and the provider then rejects it
  // because input is left over.
  trailing.push_back(0);
  bad.push_back(trailing);
  std::vector<std::uint8_t> reserved_bit = good;
  reserved_bit[0] = 0x11;  // a window-size code the format reserves
  bad.push_back(reserved_bit);

  // One capture spans all the cases and must end empty: a bad stream yields nothing and writes no
  // report.
  testing::internal::CaptureStderr();
  for (const auto& stream : bad) {
    SCOPED_TRACE(stream.size());
    EXPECT_EQ(OneEntryTable(stream).provider->find_asset("/index.html"), std::nullopt);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AssetProvider, DecodesStreamsLongerThanItsBuffers) {
  // Over 4,096 bytes both ways, and growing far past the compressed length.
  std::string text;
  // Multiplying by 7919 modulo 100003 varies the numbers so the text stays large once compressed;
  // the loop stops at 300,000 bytes.
  for (int i = 0; text.size() < 300000; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  std::vector<std::uint8_t> stream = compress(text);
  // More than three 4,096-byte input buffers of compressed data, so the refill path runs several
  // times.
  ASSERT_GT(stream.size(), 3 * 4096u);
  OneEntryTable table(stream);
  auto decoded = table.provider->find_asset("/index.html");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::string(decoded->begin(), decoded->end()), text);
}

TEST(AssetProvider, ServesSeveralThreadsAtOnce) {
  auto provider = make_asset_provider(embedded_asset_table());
  const std::string page = *provider->find_asset("/index.html");
  std::vector<std::thread> threads;
  // One counter per thread, so no two threads write the same element.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // The comparison adds 1 for each decode that differs from the page read before the threads
      // started.
      for (int i = 0; i < 200; ++i) mismatches[static_cast<std::size_t>(t)] += provider->find_asset("/index.html") != page;
    });
  }
  for (auto& th : threads) th.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

constexpr shell::CspHashEntry kGlobal[] = {{shell::CspHashEntry::Kind::script, "'sha256-global-script'"},
                                           {shell::CspHashEntry::Kind::style, "'sha256-global-style'"}};
constexpr shell::CspHashEntry kPage[] = {{shell::CspHashEntry::Kind::style, "'sha256-page-style'"},
                                         {shell::CspHashEntry::Kind::script, "'sha256-page-script'"}};
constexpr shell::PerfectHashEntry<std::span<const shell::CspHashEntry>> kPageEntries[] = {{"/a.html", kPage}};

TEST(AssetProvider, CollectsTheGlobalHashesThenThePagesOwn) {
  // No assets, two global hashes and one page, /a.html, with two of its own.
  auto provider = make_asset_provider(shell::AssetTable{{}, kGlobal, {kOnePair, kPageEntries, kHashKey}});
  auto a = provider->collect_csp_hashes("/a.html");
  // 2 global + 2 page = 4. kPage lists style before script and keeps that order, so entries are
  // not sorted by kind.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], kGlobal[0]);
  EXPECT_EQ(a[1], kGlobal[1]);
  EXPECT_EQ(a[2], kPage[0]);
  EXPECT_EQ(a[3], kPage[1]);
  EXPECT_EQ(a[2].hash.data(), kPage[0].hash.data()) << "copies that refer to the constant text";

  // A path with no page entry gets the globals alone.
  auto b = provider->collect_csp_hashes("/b.html");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], kGlobal[1]);

  // An empty asset map finds nothing and lists nothing.
  EXPECT_EQ(provider->find_asset("/a.html"), std::nullopt);
  EXPECT_TRUE(provider->list_assets().empty());
}

}  // namespace
}  // namespace nurt::context
