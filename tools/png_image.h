// Reading and writing the one PNG form the artwork uses: 8-bit RGBA (colour type 6), not
// interlaced, with only the chunks IHDR, IDAT and IEND.
//
//   Result<std::vector<std::uint8_t>> png = encode_png(image);
//   Result<RgbaImage> back = decode_png(*png);  // the same pixels
//
// Encoding is deterministic: the same pixels give the same bytes, so generated files can be
// compared with committed ones. Decoding refuses every other form rather than converting it,
// because the pixels it gives are compared byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace nurt::tools {

// Straight (not premultiplied) alpha, rows from the top, four bytes per pixel: R, G, B, A.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  bool operator==(const RgbaImage&) const = default;
};

// Errors have the kind "PngError".
Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);
Result<RgbaImage> decode_png(std::span<const std::uint8_t> png);

// The chunk types of a PNG file in order ("IHDR", "IDAT", ...), after checking the signature,
// every length and every CRC.
Result<std::vector<std::string>> png_chunk_types(std::span<const std::uint8_t> png);

}  // namespace nurt::tools
