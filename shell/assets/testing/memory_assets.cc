/*
 * Serves lookups from a fixed in-memory file map. find_asset logs each key under the mutex, and
 * asked and forget_asked copy or clear that log under the same mutex.
 */
#include "shell/assets/testing/memory_assets.h"

namespace nurt::shell::testing {

std::optional<std::string> MemoryAssets::find_asset(std::string_view key) const {
  {
    std::lock_guard lock(mutex_);
    asked_.emplace_back(key);
  }
  // files_ is const after construction, so this read needs no lock; only the log of asked keys is
  // shared between threads.
  auto it = files_.find(key);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> MemoryAssets::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

void MemoryAssets::forget_asked() {
  std::lock_guard lock(mutex_);
  asked_.clear();
}

MemoryAssets::Files files_named(const std::vector<std::string_view>& keys) {
  MemoryAssets::Files files;
  // A repeated key keeps its first entry, since map emplace does not replace an existing one.
  for (std::string_view key : keys) files.emplace(key, key);
  return files;
}

}  // namespace nurt::shell::testing
