// A hash map whose hashing is keyed by a random seed, so that key collisions cannot be
// planned from outside.
//
// Each thread draws one seed from the system's random source when it makes its first map;
// every later map of that thread takes the next seed in sequence. Seeds therefore differ from
// run to run, and two maps compare equal when their contents do, whatever their seeds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace nurt::shell {

struct HashSeed {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
  bool operator==(const HashSeed&) const = default;

  // The next seed of the calling thread.
  static HashSeed next_for_this_thread();
};

template <class K>
class SeededHasher {
 public:
  SeededHasher() : seed_(HashSeed::next_for_this_thread()) {}
  std::size_t operator()(const K& key) const {
    // Mix the standard hash with the seed (a 64-bit finaliser); the seed decides the layout.
    std::uint64_t h = static_cast<std::uint64_t>(std::hash<K>{}(key)) ^ seed_.k0;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h ^= seed_.k1;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }
  const HashSeed& seed() const { return seed_; }

 private:
  HashSeed seed_;
};

template <class K, class V>
class SeededHashMap : public std::unordered_map<K, V, SeededHasher<K>> {
 public:
  using std::unordered_map<K, V, SeededHasher<K>>::unordered_map;

  // By content. The standard map's own comparison assumes both sides hash alike, which two
  // seeds do not.
  friend bool operator==(const SeededHashMap& a, const SeededHashMap& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
      auto it = b.find(key);
      if (it == b.end() || !(it->second == value)) return false;
    }
    return true;
  }
};

}  // namespace nurt::shell
