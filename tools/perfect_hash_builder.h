// Lays out a hash-and-displace (CHD) perfect-hash map over a set of keys when the program is
// built, for the lookup in shell/assets/asset_table.h.
//
//   Result<PerfectHashLayout> l = build_perfect_hash(keys, 0xE207DE9EB6020399);
//   // entry at slot s is keys[l->slot_keys[s]]; its bucket pairs are l->displacements
//
// The layout is a pure function of the keys and the first hash key, so a build is
// reproducible.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "shell/assets/perfect_hash.h"

namespace nurt::tools {

struct PerfectHashLayout {
  std::uint64_t hash_key = 0;
  std::vector<shell::DisplacementPair> displacements;  // one pair per bucket
  std::vector<std::size_t> slot_keys;                  // for each slot, the index of its key
};

// Tries `first_hash_key`, then keys derived from it with `next_hash_key`, until every key has
// a slot of its own. No keys give an empty layout. Errors have the kind "PerfectHashError":
// duplicate keys, more keys than 32-bit slots, or no layout under any of the keys tried.
Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> keys, std::uint64_t first_hash_key);

// The hash key tried after `key`.
std::uint64_t next_hash_key(std::uint64_t key);

}  // namespace nurt::tools
