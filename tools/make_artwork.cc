// Draws the NURT mark at every size the product needs and writes the image files into one
// folder: the six PNGs of the executable's icon group (16x16.png ... 256x256.png), the bundle's
// 128x128.png and 128x128@2x.png, and icon.ico and icon.icns built from the same PNGs.
//
//   make_artwork OUTPUT_FOLDER
//
// The output depends on nothing but this program, so the committed files can be checked
// against a fresh run byte for byte.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/icon_containers.h"
#include "tools/nurt_mark.h"
#include "tools/png_image.h"

namespace {

using nurt::Result;
using Bytes = std::vector<std::uint8_t>;

// The icon group's order, which is also the ICO file's: the 32-pixel image first.
constexpr std::uint32_t kIconGroupSizes[] = {32, 16, 24, 48, 64, 256};

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_artwork: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool fail(const nurt::Error& error) {
  std::fprintf(stderr, "make_artwork: %s\n", error.diagnostic().c_str());
  return false;
}

std::string square_name(std::uint32_t size) { return std::to_string(size) + "x" + std::to_string(size) + ".png"; }

bool make_all(const std::filesystem::path& folder) {
  std::map<std::uint32_t, Bytes> png;
  for (std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    Result<Bytes> encoded = nurt::tools::encode_png(nurt::tools::render_nurt_mark(size));
    if (!encoded) return fail(encoded.error());
    png[size] = std::move(encoded).value();
  }

  for (std::uint32_t size : kIconGroupSizes) {
    if (!write_file(folder / square_name(size), png[size])) return false;
  }
  if (!write_file(folder / "128x128.png", png[128])) return false;
  if (!write_file(folder / "128x128@2x.png", png[256])) return false;

  std::vector<nurt::tools::IcoImage> ico_images;
  for (std::uint32_t size : kIconGroupSizes) ico_images.push_back({size, png[size]});
  Result<Bytes> ico = nurt::tools::make_ico(ico_images);
  if (!ico) return fail(ico.error());
  if (!write_file(folder / "icon.ico", *ico)) return false;

  // The PNG element types, each size once at 1x and, where it doubles a smaller one, at 2x.
  const nurt::tools::IcnsImage icns_images[] = {
      {{'i', 'c', 'p', '4'}, png[16]},  {{'i', 'c', 'p', '5'}, png[32]},  {{'i', 'c', 'p', '6'}, png[64]},
      {{'i', 'c', '0', '7'}, png[128]}, {{'i', 'c', '0', '8'}, png[256]}, {{'i', 'c', '1', '1'}, png[32]},
      {{'i', 'c', '1', '2'}, png[64]},  {{'i', 'c', '1', '3'}, png[256]},
  };
  Result<Bytes> icns = nurt::tools::make_icns(icns_images);
  if (!icns) return fail(icns.error());
  return write_file(folder / "icon.icns", *icns);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_artwork OUTPUT_FOLDER\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (error) {
    std::fprintf(stderr, "make_artwork: cannot create %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  return make_all(argv[1]) ? 0 : 1;
}
