// The hash-and-displace (CHD) perfect hashing of the embedded-data maps: how a key is hashed
// and which slot a displacement pair sends it to. The build tool that chooses the pairs and
// the lookup at run time both use these two functions.
//
//   PerfectHashes h = perfect_hashes(key, hash_key);
//   DisplacementPair d = displacements[h.g % displacements.size()];
//   std::uint32_t slot = displaced_slot(h, d, entry_count);
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "shell/assets/siphash.h"

namespace nurt::shell {

// (first, second): the multiplier of f1 and the plain offset of a bucket's keys.
using DisplacementPair = std::pair<std::uint32_t, std::uint32_t>;

struct PerfectHashes {
  std::uint32_t g;   // picks the bucket
  std::uint32_t f1;  // scaled by the bucket's first displacement
  std::uint32_t f2;  // the key's own offset
};

// SipHash-1-3 (128-bit output) of the key's bytes under the key halves (0, hash_key).
constexpr PerfectHashes perfect_hashes(std::string_view key, std::uint64_t hash_key) {
  SipHash128 h = siphash_1_3_128({0, hash_key}, key);
  return {static_cast<std::uint32_t>(h.first >> 32), static_cast<std::uint32_t>(h.first),
          static_cast<std::uint32_t>(h.second)};
}

// (d2 + f1 * d1 + f2) mod entry_count, wrapping at 32 bits. `entry_count` is not 0.
constexpr std::uint32_t displaced_slot(const PerfectHashes& h, DisplacementPair d, std::uint32_t entry_count) {
  return (d.second + h.f1 * d.first + h.f2) % entry_count;
}

}  // namespace nurt::shell
