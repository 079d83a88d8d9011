// The two multi-image icon files of the bundle list: Windows' ICO and Apple's ICNS, both
// holding complete PNG files.
//
//   Result<std::vector<std::uint8_t>> ico = make_ico({{32, png32}, {16, png16}});
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/result.h"

namespace nurt::tools {

struct IcoImage {
  std::uint32_t size;  // width and height in pixels, 1 to 256
  std::span<const std::uint8_t> png;
};

// An ICO file with the images in the order given: the directory (a 32-bit colour depth and one
// plane for each, 256 stored as 0), then the PNG files one after another. Errors have the kind
// "IconError".
Result<std::vector<std::uint8_t>> make_ico(std::span<const IcoImage> images);

struct IcnsImage {
  std::array<char, 4> type;  // the element type, e.g. "ic07" for 128 × 128
  std::span<const std::uint8_t> png;
};

// An ICNS file with one element for each image, in the order given. Errors have the kind
// "IconError".
Result<std::vector<std::uint8_t>> make_icns(std::span<const IcnsImage> images);

}  // namespace nurt::tools
