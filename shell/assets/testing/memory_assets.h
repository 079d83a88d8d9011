// An asset provider over files held in memory, for the tests of whatever reads assets. It
// counts its setup calls and records every key it is asked for, in order.
//
//   MemoryAssets site(files_named({"/index.html", "/app.js"}));
//   resolve_local_asset(site, "/docs/");
//   site.asked() == {"/docs", "/docs.html", "/docs/index.html", "/index.html"}
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets/asset_provider.h"

namespace nurt::shell::testing {

class MemoryAssets final : public AssetProvider {
 public:
  using Files = std::map<std::string, std::string, std::less<>>;

  explicit MemoryAssets(Files files) : files_(std::move(files)) {}

  // Written by setup_assets, which runs on the main thread.
  int setup_calls = 0;

  void setup_assets(RunningApplication&) override { ++setup_calls; }
  std::optional<std::string> find_asset(std::string_view key) const override;
  // The files are held decoded, not as compressed table entries, and carry no hashes.
  std::span<const AssetEntry> list_assets() const override { return {}; }
  std::vector<CspHashEntry> collect_csp_hashes(std::string_view) const override { return {}; }

  bool holds(std::string_view key) const { return files_.contains(key); }
  // The keys find_asset was asked for since the provider was made or last forgot them.
  std::vector<std::string> asked() const;
  void forget_asked();

 private:
  const Files files_;
  // find_asset may run on several threads at once, as the provider's contract allows.
  mutable std::mutex mutex_;
  mutable std::vector<std::string> asked_;
};

// Files whose bytes are their own keys, so that an answer shows which key gave it.
MemoryAssets::Files files_named(const std::vector<std::string_view>& keys);

}  // namespace nurt::shell::testing
