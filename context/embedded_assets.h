// The frontend files compiled into NURT, and the asset provider the shell reads them through.
//
//   std::unique_ptr<shell::AssetProvider> assets = make_asset_provider(embedded_asset_table());
//   std::optional<std::string> page = assets->find_asset("/index.html");
#pragma once

#include <cstddef>
#include <memory>

#include "shell/assets/asset_provider.h"
#include "shell/assets/asset_table.h"

namespace nurt::context {

// The table over the constant data that the asset embedder generated from the frontend folder
// "offline" when the program was built. It refers to that data and owns nothing.
shell::AssetTable embedded_asset_table();

// Where the asset decoder takes its working memory from. `allocate` returns null when it has
// none to give, and the process then ends as on any failed allocation; `release` takes back a
// block that `allocate` gave.
struct DecoderMemory {
  void* (*allocate)(std::size_t size);
  void (*release)(void* block);
};

// The C heap.
DecoderMemory heap_decoder_memory();

// The provider over `table`, which it keeps. `find_asset` decodes the stored Brotli stream on
// every call, with working memory from `memory`, and returns nothing, silently, for a stream
// that does not decode whole.
std::unique_ptr<shell::AssetProvider> make_asset_provider(shell::AssetTable table,
                                                          DecoderMemory memory = heap_decoder_memory());

}  // namespace nurt::context
