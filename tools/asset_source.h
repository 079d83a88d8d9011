// Writes the C++ source that holds an asset table as constant data, for the asset embedder.
//
//   std::string cc = asset_table_source(assets, layout, "nurt::context::embedded_asset_table");
//   // defines `nurt::shell::AssetTable nurt::context::embedded_asset_table()`
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"
#include "tools/perfect_hash_builder.h"

namespace nurt::tools {

struct EmbeddedAsset {
  std::string key;
  std::size_t original_size = 0;
  std::vector<std::uint8_t> compressed;
};

// A source file that defines `function` (a qualified name) returning the table: the asset map
// laid out as `layout` says over `assets` (its slot_keys index into `assets`), no global
// content-security-policy hashes, and an empty page map under the same hash key. Errors have
// the kind "SourceError": `function` is not a qualified C++ name.
Result<std::string> asset_table_source(std::span<const EmbeddedAsset> assets, const PerfectHashLayout& layout,
                                       std::string_view function);

}  // namespace nurt::tools
