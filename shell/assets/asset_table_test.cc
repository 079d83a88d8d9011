#include "shell/assets/asset_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace nurt::shell {
namespace {

constexpr std::uint64_t kHashKey = 0xE207DE9EB6020399ULL;

TEST(PerfectHash, SplitsTheSipHashOutputIntoGF1F2) {
  // SipHash-1-3-128 of "/index.html" under (0, kHashKey) is 7f18a05b010fe967 626083be78b7348e:
  // g and f1 are the upper and lower halves of the first eight bytes read little-endian, f2
  // the lower half of the second eight.
  PerfectHashes h = perfect_hashes("/index.html", kHashKey);
  EXPECT_EQ(h.g, 0x67e90f01u);
  EXPECT_EQ(h.f1, 0x5ba0187fu);
  EXPECT_EQ(h.f2, 0xbe836062u);

  // The sum and product wrap at 32 bits before the remainder: unwrapped, these would be 6 and 203.
  EXPECT_EQ(displaced_slot(h, {3, 5}, 7), 2u);
  EXPECT_EQ(displaced_slot(h, {0xfffffffe, 0xffffffff}, 1000), 555u);
}

constexpr std::uint8_t kBytes[] = {1, 2, 3};
constexpr DisplacementPair kOnePair[] = {{0, 0}};
constexpr AssetEntry kOneEntry[] = {{"/index.html", kBytes}};

TEST(PerfectHashMap, WithOneEntryOnlyTheExactBytesMatch) {
  const PerfectHashMap<AssetBytes> map{kOnePair, kOneEntry, kHashKey};
  const AssetBytes* hit = map.find("/index.html");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, &kOneEntry[0].value) << "the value is referred to in place";
  EXPECT_EQ(hit->data(), kBytes);

  constexpr std::string_view kMisses[] = {"index.html", "/INDEX.HTML", "/Index.html", "", "/", "/index.htm",
                                          "/index.html/", "/index.html ", std::string_view("/index.html\0", 12)};
  for (std::string_view key : kMisses) {
    SCOPED_TRACE(key);
    EXPECT_EQ(map.find(key), nullptr);
  }
}

TEST(PerfectHashMap, WithNoDisplacementsNothingIsFound) {
  const PerfectHashMap<std::span<const CspHashEntry>> empty{{}, {}, kHashKey};
  for (std::string_view key : {"", "/index.html", "/a"}) EXPECT_EQ(empty.find(key), nullptr) << key;
}

TEST(PerfectHashMap, TheSlotComesFromTheDisplacementOfTheKeysBucket) {
  // Three buckets and three entries; "/index.html" has g mod 3 == 1, so only the middle pair
  // counts: (3, 5) sends it to (5 + f1*3 + f2) mod 3.
  PerfectHashes h = perfect_hashes("/index.html", kHashKey);
  const std::uint32_t slot = displaced_slot(h, {3, 5}, 3);
  std::array<AssetEntry, 3> entries = {AssetEntry{"/a", kBytes}, AssetEntry{"/b", kBytes}, AssetEntry{"/c", kBytes}};
  entries[slot].key = "/index.html";
  constexpr DisplacementPair kPairs[] = {{7, 7}, {3, 5}, {9, 1}};
  const PerfectHashMap<AssetBytes> map{kPairs, entries, kHashKey};
  EXPECT_EQ(map.find("/index.html"), &entries[slot].value);

  // The same entries under another pair in that bucket put the key in another slot.
  const std::uint32_t other = (slot + 1) % 3;
  const DisplacementPair shifted[] = {{7, 7}, {3, 5 + (other + 3 - slot) % 3}, {9, 1}};
  ASSERT_EQ(displaced_slot(h, shifted[1], 3), other);
  EXPECT_EQ((PerfectHashMap<AssetBytes>{shifted, entries, kHashKey}.find("/index.html")), nullptr);
}

}  // namespace
}  // namespace nurt::shell
