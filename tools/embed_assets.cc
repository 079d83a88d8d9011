// The asset embedder: compresses every file of a frontend folder, lays out the perfect-hash
// map over their paths and writes the C++ source of the asset table.
//
//   nurt_embed_assets FOLDER OUTPUT.cc FUNCTION [HASH_KEY]
//
// FUNCTION is the qualified name of the function the source defines; HASH_KEY (hexadecimal)
// is the first hash key tried, by default the product's. Nothing is compressed or hashed at
// run time: the program holds what this writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/asset_folder.h"
#include "tools/asset_source.h"
#include "tools/perfect_hash_builder.h"

namespace {

constexpr std::uint64_t kProductHashKey = 0xE207DE9EB6020399ULL;

int fail(const std::string& what) {
  std::cerr << "nurt_embed_assets: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nurt::tools;
  if (argc != 4 && argc != 5) return fail("usage: nurt_embed_assets FOLDER OUTPUT.cc FUNCTION [HASH_KEY]");
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path output = argv[2];
  std::uint64_t first_key = kProductHashKey;
  if (argc == 5) {
    char* end = nullptr;
    first_key = std::strtoull(argv[4], &end, 16);
    if (end == argv[4] || *end != '\0') return fail(std::string("not a hexadecimal hash key: ") + argv[4]);
  }

  auto files = read_asset_folder(folder);
  if (!files) return fail(files.error().diagnostic());
  std::vector<EmbeddedAsset> assets;
  std::vector<std::string> keys;
  for (FolderFile& f : *files) {
    auto compressed = brotli_compress(f.contents);
    if (!compressed) return fail(f.key + ": " + compressed.error().diagnostic());
    keys.push_back(f.key);
    assets.push_back({std::move(f.key), f.contents.size(), std::move(*compressed)});
  }
  auto layout = build_perfect_hash(keys, first_key);
  if (!layout) return fail(layout.error().diagnostic());
  auto source = asset_table_source(assets, *layout, argv[3]);
  if (!source) return fail(source.error().diagnostic());

  // Written beside the output and renamed over it, so a failed run never leaves half a file.
  std::filesystem::path partial = output;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << *source;
    out.close();
    if (!out) return fail("cannot write " + partial.string());
  }
  std::error_code ec;
  std::filesystem::rename(partial, output, ec);
  if (ec) return fail("cannot write " + output.string() + ": " + ec.message());
  return 0;
}
