// The frontend files compiled into NURT, and the asset provider the shell reads them through.
//
//   std::unique_ptr<shell::AssetProvider> assets = make_asset_provider(embedded_asset_table());
//   std::optional<std::string> page = assets->find_asset("/index.html");
#pragma once

#include <memory>

#include "shell/asset_provider.h"
#include "shell/asset_table.h"

namespace nurt::context {

// The table over the constant data that the asset embedder generated from the frontend folder
// "offline" when the program was built. It refers to that data and owns nothing.
shell::AssetTable embedded_asset_table();

// The provider over `table`, which it keeps. `find_asset` decodes the stored Brotli stream on
// every call and returns nothing, silently, for a stream that does not decode whole.
std::unique_ptr<shell::AssetProvider> make_asset_provider(shell::AssetTable table);

}  // namespace nurt::context
