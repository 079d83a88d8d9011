#include "tools/perfect_hash_builder.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace nurt::tools {
namespace {

// Average keys per bucket: few buckets keep the table small, many make placing them quick.
constexpr std::size_t kKeysPerBucket = 5;
// Hash keys tried before giving up. Each try searches n * n pairs per bucket, so a failure
// under one key is already rare for any n.
constexpr int kHashKeysTried = 64;

std::optional<PerfectHashLayout> try_layout(std::span<const std::string> keys, std::uint64_t hash_key) {
  const auto n = static_cast<std::uint32_t>(keys.size());
  const auto bucket_count = static_cast<std::uint32_t>((keys.size() + kKeysPerBucket - 1) / kKeysPerBucket);

  std::vector<shell::PerfectHashes> hashes;
  hashes.reserve(keys.size());
  std::vector<std::vector<std::uint32_t>> buckets(bucket_count);
  for (std::uint32_t i = 0; i < n; ++i) {
    hashes.push_back(shell::perfect_hashes(keys[i], hash_key));
    buckets[hashes.back().g % bucket_count].push_back(i);
  }
  // Largest buckets first, while most slots are still free; ties in bucket order, so that the
  // result depends on nothing but the keys.
  std::vector<std::uint32_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return buckets[a].size() > buckets[b].size(); });

  constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();
  PerfectHashLayout layout;
  layout.hash_key = hash_key;
  layout.displacements.assign(bucket_count, {0, 0});
  std::vector<std::uint32_t> slot_owner(n, kFree);
  // Slots taken by the current candidate pair: marked with the try's number, so no clearing.
  std::vector<std::uint64_t> taken_in_try(n, 0);
  std::uint64_t try_number = 0;
  std::vector<std::uint32_t> slots;

  for (std::uint32_t b : order) {
    const std::vector<std::uint32_t>& bucket = buckets[b];
    if (bucket.empty()) break;  // sorted: the rest are empty too and keep (0, 0)
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        ++try_number;
        slots.clear();
        bool fits = true;
        for (std::uint32_t key : bucket) {
          const std::uint32_t slot = shell::displaced_slot(hashes[key], {d1, d2}, n);
          if (slot_owner[slot] != kFree || taken_in_try[slot] == try_number) {
            fits = false;
            break;
          }
          taken_in_try[slot] = try_number;
          slots.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t j = 0; j < bucket.size(); ++j) slot_owner[slots[j]] = bucket[j];
        layout.displacements[b] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) return std::nullopt;
  }
  layout.slot_keys.assign(slot_owner.begin(), slot_owner.end());
  return layout;
}

}  // namespace

std::uint64_t next_hash_key(std::uint64_t key) {
  // One step of SplitMix64: deterministic, and neighbouring keys give unrelated hashes.
  std::uint64_t z = key + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> keys, std::uint64_t first_hash_key) {
  if (keys.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return Error("PerfectHashError", "too many keys for 32-bit slots: " + std::to_string(keys.size()));
  }
  std::vector<std::string_view> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  if (auto dup = std::adjacent_find(sorted.begin(), sorted.end()); dup != sorted.end()) {
    return Error("PerfectHashError", "duplicate key \"" + std::string(*dup) + "\"");
  }
  if (keys.empty()) return PerfectHashLayout{first_hash_key, {}, {}};

  std::uint64_t hash_key = first_hash_key;
  for (int attempt = 0; attempt < kHashKeysTried; ++attempt, hash_key = next_hash_key(hash_key)) {
    if (std::optional<PerfectHashLayout> layout = try_layout(keys, hash_key)) return std::move(*layout);
  }
  return Error("PerfectHashError", "no layout found for " + std::to_string(keys.size()) + " keys under " +
                                       std::to_string(kHashKeysTried) + " hash keys");
}

}  // namespace nurt::tools
