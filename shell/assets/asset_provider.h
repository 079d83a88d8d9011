// The shell's one way to reach the frontend files embedded in an application.
//
//   std::optional<std::string> page = provider.find_asset("/index.html");
//
// Implementations keep no state between calls, so every operation may run on any thread and
// on several at once; the shell serves local-asset requests from its worker threads.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets/asset_table.h"

namespace nurt::shell {

// The running application, as the provider's setup is handed it. The application implements
// it; it offers nothing yet, so the assets know nothing of what runs above them.
class RunningApplication {
 protected:
  RunningApplication() = default;
  ~RunningApplication() = default;
};

class AssetProvider {
 public:
  virtual ~AssetProvider();

  // Called once on the main thread when the event loop is first ready, after the configured
  // windows exist and before the setup hook runs.
  virtual void setup_assets(RunningApplication& application) = 0;

  // The decoded bytes of the asset at `key`, owned by the caller; nothing when the key is not
  // stored or its data does not decode. Never reports an error.
  virtual std::optional<std::string> find_asset(std::string_view key) const = 0;

  // Every stored (path, compressed bytes) pair in slot order; the size is known up front.
  virtual std::span<const AssetEntry> list_assets() const = 0;

  // The hashes for every page, then those of the page at `path`, in order.
  virtual std::vector<CspHashEntry> collect_csp_hashes(std::string_view path) const = 0;

 protected:
  AssetProvider() = default;
  AssetProvider(const AssetProvider&) = default;
  AssetProvider& operator=(const AssetProvider&) = default;
};

}  // namespace nurt::shell
