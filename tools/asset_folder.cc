/*
 * Gathers every regular file under a folder into key and contents pairs, and compresses byte
 * buffers into Brotli streams for the asset embedder. The reader walks the tree recursively and
 * skips folders. It sorts by key at the end, so the result does not depend on directory iteration
 * order. Each failure becomes an AssetFolderError that names the path and, when one exists, the
 * system error.
 */
#include "tools/asset_folder.h"

#include <brotli/encode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "shell/text/utf8.h"

namespace nurt::tools {
namespace {

Error folder_error(std::string what, const std::filesystem::path& path, const std::error_code& ec = {}) {
  std::string message = what + ": " + path.string();
  if (ec) message += ": " + ec.message();
  return Error("AssetFolderError", std::move(message));
}

}  // namespace

Result<std::vector<FolderFile>> read_asset_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return folder_error("not a folder", folder, ec);

  std::vector<FolderFile> files;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) return folder_error("cannot read the folder", folder, ec);
  // `increment(ec)` reports errors through `ec` instead of throwing. It is checked at the top of
  // the loop, and again after the loop because the last increment can set it.
  for (; it != end; it.increment(ec)) {
    if (ec) return folder_error("cannot read the folder", folder, ec);
    const fs::path& path = it->path();
    if (it->is_directory(ec)) continue;
    if (!it->is_regular_file(ec)) return folder_error("neither a folder nor a regular file", path, ec);

    // For example, folder "build/f" and file "build/f/css/a.css" give the key "/css/a.css".
    std::string key(1, '/');
    key += path.lexically_relative(folder).generic_string();
    if (!shell::is_utf8(key)) return folder_error("the path is not UTF-8", path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return folder_error("cannot open the file", path);
    std::vector<std::uint8_t> contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only badbit marks a read error; reading to the end is expected.
    if (in.bad()) return folder_error("cannot read the file", path);
    files.push_back({std::move(key), std::move(contents)});
  }
  if (ec) return folder_error("cannot read the folder", folder, ec);
  std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.key < b.key; });
  return files;
}

Result<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> data) {
  constexpr int kQuality = 9;
  constexpr int kWindowBits = 22;
  // This is the worst-case output size; the library gives 0 when the input is too large to bound.
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) return Error("CompressionError", "input too large: " + std::to_string(data.size()) + " bytes");
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, data.size(), data.data(), &size,
                             out.data())) {
    return Error("CompressionError", "the encoder failed on " + std::to_string(data.size()) + " bytes");
  }
  // The encoder wrote the real output length into `size`, so the buffer is trimmed to it.
  out.resize(size);
  return out;
}

}  // namespace nurt::tools
