// A small application context for the shell core's tests: one window "main" at the local
// origin, an asset provider over a few in-memory pages that counts its setup calls, and an
// authority granting a handful of commands to local pages in "main".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/context_record/context_record.h"

namespace nurt::shell::testing {

class MemoryAssets final : public AssetProvider {
 public:
  explicit MemoryAssets(std::map<std::string, std::string, std::less<>> files) : files_(std::move(files)) {}
  int setup_calls = 0;

  void setup_assets(RunningApplication&) override { ++setup_calls; }
  std::optional<std::string> find_asset(std::string_view key) const override;
  // The files are held decoded, not as compressed table entries, and carry no hashes.
  std::span<const AssetEntry> list_assets() const override { return {}; }
  std::vector<CspHashEntry> collect_csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

// Granted to local pages in window "main".
inline const std::vector<std::string> kTestGrants = {
    "plugin:app|name", "plugin:app|version", "plugin:app|identifier", "plugin:app|register_listener",
    "plugin:window|title", "plugin:tray|new",
};

struct TestContext {
  ApplicationContext context;
  MemoryAssets* assets;  // owned by `context`
};

TestContext make_test_context();

}  // namespace nurt::shell::testing
