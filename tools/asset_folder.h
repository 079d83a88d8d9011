// Reads a frontend folder and compresses its files, for the asset embedder.
//
//   Result<std::vector<FolderFile>> files = read_asset_folder("build/offline/frontend");
//   Result<std::vector<std::uint8_t>> stream = brotli_compress((*files)[0].contents);
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace nurt::tools {

struct FolderFile {
  std::string key;  // "/" + the path inside the folder, "/" between folder names
  std::vector<std::uint8_t> contents;
};

// Every file under `folder`, at any depth, in ascending byte order of their keys. Errors have
// the kind "AssetFolderError": the folder cannot be read, an entry is neither a folder nor a
// regular file, or a path is not UTF-8.
Result<std::vector<FolderFile>> read_asset_folder(const std::filesystem::path& folder);

// One complete Brotli stream of `data` from the reference encoder: quality 9, a 22-bit
// window, generic mode. Errors have the kind "CompressionError".
Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> data);

}  // namespace nurt::tools
