#include "shell/records/seeded_hash_map.h"

#include <gtest/gtest.h>

#include <thread>

namespace nurt::shell {
namespace {

TEST(SeededHashMap, EachMapOfAThreadGetsTheNextSeed) {
  SeededHashMap<std::string, int> a, b;
  EXPECT_NE(a.hash_function().seed(), b.hash_function().seed());
  EXPECT_EQ(b.hash_function().seed().k0, a.hash_function().seed().k0 + 1);
  EXPECT_EQ(b.hash_function().seed().k1, a.hash_function().seed().k1);
}

TEST(SeededHashMap, ThreadsDrawTheirOwnSeeds) {
  HashSeed here = HashSeed::next_for_this_thread();
  HashSeed there;
  std::thread([&] { there = HashSeed::next_for_this_thread(); }).join();
  EXPECT_NE(here.k1, there.k1);
}

TEST(SeededHashMap, MapsCompareByContentNotSeed) {
  SeededHashMap<std::string, int> a, b;
  EXPECT_EQ(a, b);
  a["x"] = 1;
  EXPECT_NE(a, b);
  b["x"] = 1;
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace nurt::shell
