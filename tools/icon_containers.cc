/*
 * Packs PNG images into the two icon containers: ICO, whose fields are little-endian, and ICNS,
 * whose fields are big-endian. Each function first adds up the file's size and refuses the images
 * if that would not fit in 32 bits, because every offset and length it stores is a 32-bit field.
 * It then reserves that many bytes and writes the file in one pass. ICO puts the whole directory
 * before any PNG data, so each entry's offset is known before the data follows.
 */
#include "tools/icon_containers.h"

#include <limits>

namespace nurt::tools {
namespace {

// Writes the low 16 bits, low byte first; any higher bits are dropped.
void put_u16_le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xff));
}

void put_u32_le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_u16_le(out, v & 0xffff);
  put_u16_le(out, v >> 16);
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Most significant byte first: 0x12345678 becomes 12 34 56 78.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift & 0xff));
}

Error icon_error(std::string message) { return Error("IconError", std::move(message)); }

constexpr std::size_t kIcoHeaderBytes = 6;
constexpr std::size_t kIcoEntryBytes = 16;
constexpr std::size_t kIcnsHeaderBytes = 8;

}  // namespace

Result<std::vector<std::uint8_t>> make_ico(std::span<const IcoImage> images) {
  if (images.empty() || images.size() > 0xffff) return icon_error("an ICO file holds 1 to 65535 images");
  std::size_t total = kIcoHeaderBytes + kIcoEntryBytes * images.size();
  for (const IcoImage& image : images) {
    if (image.size == 0 || image.size > 256) return icon_error("an ICO image is 1 to 256 pixels wide");
    total += image.png.size();
  }
  // This check keeps the casts to 32 bits below from truncating a size or an offset.
  if (total > std::numeric_limits<std::uint32_t>::max()) return icon_error("the ICO file would be too large");

  std::vector<std::uint8_t> out;
  out.reserve(total);
  put_u16_le(out, 0);  // reserved
  put_u16_le(out, 1);  // type: icon
  put_u16_le(out, static_cast<std::uint32_t>(images.size()));
  // The first image's data starts right after the directory: with two images, at 6 + 2 × 16 = 38.
  std::size_t offset = kIcoHeaderBytes + kIcoEntryBytes * images.size();
  for (const IcoImage& image : images) {
    // One byte each for width and height, where 0 means 256.
    const auto side = static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);    // no palette
    out.push_back(0);    // reserved
    put_u16_le(out, 1);  // planes
    put_u16_le(out, 32);  // bits per pixel
    put_u32_le(out, static_cast<std::uint32_t>(image.png.size()));
    put_u32_le(out, static_cast<std::uint32_t>(offset));
    offset += image.png.size();
  }
  for (const IcoImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}

Result<std::vector<std::uint8_t>> make_icns(std::span<const IcnsImage> images) {
  std::size_t total = kIcnsHeaderBytes;
  // An empty span is accepted and gives only the 8-byte header, whose stored length is 8.
  for (const IcnsImage& image : images) total += kIcnsHeaderBytes + image.png.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) return icon_error("the ICNS file would be too large");

  std::vector<std::uint8_t> out;
  out.reserve(total);
  out.insert(out.end(), {'i', 'c', 'n', 's'});
  put_u32_be(out, static_cast<std::uint32_t>(total));
  for (const IcnsImage& image : images) {
    out.insert(out.end(), image.type.begin(), image.type.end());
    // Each element's length counts its own eight header bytes.
    put_u32_be(out, static_cast<std::uint32_t>(kIcnsHeaderBytes + image.png.size()));
    out.insert(out.end(), image.png.begin(), image.png.end());
  }
  return out;
}

}  // namespace nurt::tools
