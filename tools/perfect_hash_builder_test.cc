/*
 * Builds layouts for synthetic path sets and reads them back through shell::PerfectHashMap. The
 * tests check that every key finds its own index and that absent keys find nothing. They also
 * check that a layout depends only on its inputs, that a failing first hash key falls back to
 * derived ones, and how empty and duplicate key sets are handled.
 */
#include "tools/perfect_hash_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/assets/asset_table.h"

namespace nurt::tools {
namespace {

constexpr std::uint64_t kHashKey = 0xE207DE9EB6020399ULL;

// The map the lookup reads, with each key's value its index in `keys`.
struct BuiltMap {
  // Slot s gets the entry for keys[slot_keys[s]] with that key's index as its value, so a
  // successful find can be checked against the index.
  BuiltMap(const std::vector<std::string>& keys, const PerfectHashLayout& layout) {
    for (std::size_t index : layout.slot_keys) entries.push_back({keys[index], index});
    map = {layout.displacements, entries, layout.hash_key};
  }
  std::vector<shell::PerfectHashEntry<std::size_t>> entries;
  shell::PerfectHashMap<std::size_t> map;
};

// Distinct paths spread over 37 groups and 5 subfolders, e.g. i = 42 gives
// "/group5/sub2/file-42.txt"; a path depends only on i, so a longer list starts with a shorter
// one.
std::vector<std::string> asset_paths(std::size_t n) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) {
    keys.push_back("/group" + std::to_string(i % 37) + "/sub" + std::to_string(i % 5) + "/file-" +
                   std::to_string(i) + ".txt");
  }
  return keys;
}

// With one key there is one bucket and one slot, so the first pair tried, (0, 0), collides with
// nothing and no derived key is needed.
TEST(PerfectHashBuilder, OneKeyTakesThePairZeroZeroUnderTheFirstKey) {
  const std::vector<std::string> keys = {"/index.html"};
  auto layout = build_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(layout.ok()) << layout.error().diagnostic();
  EXPECT_EQ(layout->hash_key, kHashKey);
  ASSERT_EQ(layout->displacements.size(), 1u);
  EXPECT_EQ(layout->displacements[0], (shell::DisplacementPair{0, 0}));
  EXPECT_EQ(layout->slot_keys, std::vector<std::size_t>{0});
}

TEST(PerfectHashBuilder, ThousandsOfKeysAreEachFoundAndNothingElseIs) {
  for (std::size_t n : {2u, 3u, 7u, 100u, 5000u}) {
    SCOPED_TRACE(n);
    const std::vector<std::string> keys = asset_paths(n);
    auto layout = build_perfect_hash(keys, kHashKey);
    ASSERT_TRUE(layout.ok()) << layout.error().diagnostic();
    EXPECT_EQ(layout->slot_keys.size(), n);
    // Buckets are the key count divided by five, rounded up: 7 keys give 2, 5000 give 1000.
    EXPECT_EQ(layout->displacements.size(), (n + 4) / 5);

    BuiltMap built(keys, *layout);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t* found = built.map.find(keys[i]);
      ASSERT_NE(found, nullptr) << keys[i];
      EXPECT_EQ(*found, i);
    }
    // Absent keys: unknown indexes, and near misses of every present key.
    const std::vector<std::string> more = asset_paths(n + 500);
    for (std::size_t i = n; i < more.size(); ++i) EXPECT_EQ(built.map.find(more[i]), nullptr) << more[i];
    for (const std::string& key : keys) {
      // Dropping the leading slash, doubling it or appending a slash must each miss.
      EXPECT_EQ(built.map.find(key.substr(1)), nullptr);
      EXPECT_EQ(built.map.find(key + "/"), nullptr);
      EXPECT_EQ(built.map.find("/" + key), nullptr);
    }
    EXPECT_EQ(built.map.find(""), nullptr);
  }
}

TEST(PerfectHashBuilder, TheLayoutDependsOnlyOnTheKeysAndTheFirstHashKey) {
  const std::vector<std::string> keys = asset_paths(3000);
  auto a = build_perfect_hash(keys, kHashKey);
  auto b = build_perfect_hash(keys, kHashKey);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->hash_key, b->hash_key);
  EXPECT_EQ(a->displacements, b->displacements);
  EXPECT_EQ(a->slot_keys, b->slot_keys);
}

TEST(PerfectHashBuilder, DerivesTheNextHashKeyWhereTheFirstHasNoLayout) {
  // Two keys share the one bucket, and its 2 x 2 pairs separate them under a given hash key
  // only if their hashes differ in parity; about one pair in four needs another key.
  EXPECT_NE(next_hash_key(kHashKey), kHashKey);
  EXPECT_EQ(next_hash_key(kHashKey), next_hash_key(kHashKey));
  int derived = 0;
  for (int i = 0; i < 100; ++i) {
    const std::vector<std::string> keys = {"/a" + std::to_string(i), "/b" + std::to_string(i)};
    auto layout = build_perfect_hash(keys, kHashKey);
    ASSERT_TRUE(layout.ok()) << layout.error().diagnostic();
    if (layout->hash_key != kHashKey) {
      ++derived;
      // Derived keys come in sequence from the first.
      std::uint64_t k = kHashKey;
      bool in_sequence = false;
      // Up to 64 steps, the number of hash keys the builder tries.
      for (int step = 0; step < 64 && !in_sequence; ++step) in_sequence = (k = next_hash_key(k)) == layout->hash_key;
      EXPECT_TRUE(in_sequence);
    }
    BuiltMap built(keys, *layout);
    EXPECT_NE(built.map.find(keys[0]), nullptr);
    EXPECT_NE(built.map.find(keys[1]), nullptr);
  }
  // At least one of the hundred pairs must need a derived key, or the fallback went untested.
  EXPECT_GT(derived, 0);
}

TEST(PerfectHashBuilder, NoKeysGiveAnEmptyMapAndDuplicatesAreRefused) {
  auto empty = build_perfect_hash({}, kHashKey);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->displacements.empty());
  EXPECT_TRUE(empty->slot_keys.empty());
  EXPECT_EQ(empty->hash_key, kHashKey);

  // The duplicates are not adjacent; the builder still finds them, and the message quotes the
  // repeated key.
  const std::vector<std::string> dup = {"/a", "/b", "/a"};
  auto refused = build_perfect_hash(dup, kHashKey);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), "PerfectHashError");
  EXPECT_NE(refused.error().message().find("\"/a\""), std::string::npos);
}

}  // namespace
}  // namespace nurt::tools
