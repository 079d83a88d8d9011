// The frontend files compiled into the program: a perfect-hash map from asset path to the
// file's Brotli stream, and the content-security-policy hashes to add for them.
//
// Every part is a view of constant data that lives as long as the process. A table owns
// nothing: copying or moving it copies references, and releasing it frees nothing.
//
//   const AssetBytes* page = table.asset_map.find("/index.html");
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/assets/perfect_hash.h"

namespace nurt::shell {

struct CspHashEntry {
  // script goes into the policy's "script-src" directive, style into "style-src".
  enum class Kind : std::uint8_t { script, style };
  Kind kind = Kind::script;
  std::string_view hash;  // written into the directive as it is
  bool operator==(const CspHashEntry&) const = default;
};

template <class V>
struct PerfectHashEntry {
  std::string_view key;
  V value;
};

// A map laid out when the program was built. It has either no displacement pairs and no
// entries, or at least one of each; `entries` is in slot order.
template <class V>
struct PerfectHashMap {
  std::span<const DisplacementPair> displacements;
  std::span<const PerfectHashEntry<V>> entries;
  std::uint64_t hash_key = 0;  // the second SipHash key half; the first is 0

  // The value stored under exactly these bytes, or null. Hashes once, reads one pair and one
  // entry, allocates nothing; an empty map hashes nothing at all.
  const V* find(std::string_view key) const {
    if (displacements.empty() || entries.empty()) return nullptr;
    const PerfectHashes h = perfect_hashes(key, hash_key);
    const DisplacementPair d = displacements[h.g % static_cast<std::uint32_t>(displacements.size())];
    const PerfectHashEntry<V>& entry = entries[displaced_slot(h, d, static_cast<std::uint32_t>(entries.size()))];
    return entry.key == key ? &entry.value : nullptr;
  }
};

using AssetBytes = std::span<const std::uint8_t>;  // one complete Brotli stream
using AssetEntry = PerfectHashEntry<AssetBytes>;

struct AssetTable {
  PerfectHashMap<AssetBytes> asset_map;
  // Added to the policy of every HTML page.
  std::span<const CspHashEntry> global_csp_hashes;
  // Added to the policy of one page only, by its asset path.
  PerfectHashMap<std::span<const CspHashEntry>> page_csp_hashes;
};

}  // namespace nurt::shell
