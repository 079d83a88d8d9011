// The committed artwork: it is what the generator draws, and every file has the form its users
// expect.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/png_image.h"

namespace nurt::tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Committed artwork is read from the directory named by NURT_COMMITTED_ARTWORK_DIR, and the
// generator's fresh output from NURT_BUILT_ARTWORK_DIR, under the same file names.
const std::filesystem::path kCommitted = NURT_COMMITTED_ARTWORK_DIR;
const std::filesystem::path kBuilt = NURT_BUILT_ARTWORK_DIR;

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  // A file that cannot be opened records a non-fatal failure and yields an empty vector, since the
  // unopened stream gives no characters.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian fields, as the ICO header uses them; at() throws rather than reading past a short
// file. u32_le joins two halves, so bytes 01 02 03 04 read 0x04030201.
std::uint32_t u16_le(const Bytes& b, std::size_t at) { return b.at(at) | std::uint32_t{b.at(at + 1)} << 8; }
std::uint32_t u32_le(const Bytes& b, std::size_t at) { return u16_le(b, at) | u16_le(b, at + 2) << 16; }
// Big-endian, as PNG and icns store their sizes and lengths: bytes 00 00 01 00 read 256.
std::uint32_t u32_be(const Bytes& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 | std::uint32_t{b.at(at + 2)} << 8 |
         b.at(at + 3);
}

std::string png_name(std::uint32_t size) { return std::to_string(size) + "x" + std::to_string(size) + ".png"; }

// The executable's icon group, in its order.
constexpr std::uint32_t kIconGroupSizes[] = {32, 16, 24, 48, 64, 256};

TEST(Artwork, CommittedFilesAreWhatTheGeneratorDraws) {
  const char* files[] = {"32x32.png",   "16x16.png",      "24x24.png", "48x48.png", "64x64.png",
                         "256x256.png", "128x128.png", "128x128@2x.png", "icon.icns", "icon.ico"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const Bytes committed = read_file(kCommitted / name);
    const Bytes built = read_file(kBuilt / name);
    // If both files were missing they would both read as empty and compare equal, so the generated
    // one must have content.
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(committed == built) << "committed " << committed.size() << " bytes, generated " << built.size()
                                    << ": run make_artwork and commit its output";
  }
}

TEST(Artwork, EveryPngIsEightBitRgbaWithOnlyTheThreeChunks) {
  struct File {
    std::string name;
    std::uint32_t size;
  };
  std::vector<File> files = {{"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (std::uint32_t size : kIconGroupSizes) files.push_back({png_name(size), size});

  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const Bytes png = read_file(kCommitted / f.name);
    Result<std::vector<std::string>> chunks = png_chunk_types(png);
    ASSERT_TRUE(chunks.ok()) << chunks.error().diagnostic();
    // Exactly these three chunks in this order, so no ancillary chunk may appear.
    EXPECT_EQ(*chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // IHDR's data follows the signature and the chunk's length and type.
    ASSERT_GE(png.size(), 33u);
    // 8 signature bytes, 4 of length and 4 of type put the width at offset 16 and the height at
    // 20, with the five one-byte fields at 24 to 28; the 33 bytes checked above cover the whole
    // IHDR chunk, its 13 data bytes and its 4-byte CRC.
    EXPECT_EQ(u32_be(png, 16), f.size);
    EXPECT_EQ(u32_be(png, 20), f.size);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    EXPECT_EQ(png[26], 0) << "compression";
    EXPECT_EQ(png[27], 0) << "filter method";
    EXPECT_EQ(png[28], 0) << "interlace";

    Result<RgbaImage> image = decode_png(png);
    ASSERT_TRUE(image.ok()) << image.error().diagnostic();
    EXPECT_EQ(image->width, f.size);
    EXPECT_EQ(image->height, f.size);
    // A rounded square: transparent corner, opaque middle.
    EXPECT_EQ(image->rgba[3], 0);
    // Alpha of the centre pixel at row and column size / 2, four bytes per pixel: for 16, (8 * 16
    // + 8) * 4 + 3 = 547.
    EXPECT_EQ(image->rgba[(std::size_t{f.size} / 2 * f.size + f.size / 2) * 4 + 3], 255);
  }
  // The @2x file must be byte-identical to the 256 icon.
  EXPECT_EQ(read_file(kCommitted / "128x128@2x.png"), read_file(kCommitted / "256x256.png"));
}

TEST(Artwork, IcoHoldsTheSixPngsInIconGroupOrder) {
  const Bytes ico = read_file(kCommitted / "icon.ico");
  // A six-byte header plus six 16-byte directory entries come to 102 bytes before the first image.
  ASSERT_GE(ico.size(), 6u + 16 * 6);
  EXPECT_EQ(u16_le(ico, 0), 0u) << "reserved";
  EXPECT_EQ(u16_le(ico, 2), 1u) << "type: icon";
  ASSERT_EQ(u16_le(ico, 4), 6u);

  // Images are packed back to back after the directory, in entry order, so each offset is 102 plus
  // the sizes of the earlier PNGs.
  std::size_t expected_offset = 6 + 16 * 6;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint32_t size = kIconGroupSizes[i];
    SCOPED_TRACE(size);
    const Bytes png = read_file(kCommitted / png_name(size));
    const std::size_t e = 6 + 16 * i;
    // Width and height are single bytes, so 256 cannot be stored and is written as 0.
    EXPECT_EQ(ico[e], size == 256 ? 0 : size);
    EXPECT_EQ(ico[e + 1], size == 256 ? 0 : size);
    EXPECT_EQ(ico[e + 2], 0) << "colour count";
    EXPECT_EQ(ico[e + 3], 0) << "reserved";
    EXPECT_EQ(u16_le(ico, e + 4), 1u) << "planes";
    EXPECT_EQ(u16_le(ico, e + 6), 32u) << "bits per pixel";
    EXPECT_EQ(u32_le(ico, e + 8), png.size());
    ASSERT_EQ(u32_le(ico, e + 12), expected_offset);
    ASSERT_LE(expected_offset + png.size(), ico.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), ico.begin() + static_cast<std::ptrdiff_t>(expected_offset)));
    expected_offset += png.size();
  }
  EXPECT_EQ(expected_offset, ico.size());
}

TEST(Artwork, IcnsHoldsPngElementsOfTheRightSizes) {
  const Bytes icns = read_file(kCommitted / "icon.icns");
  ASSERT_GE(icns.size(), 8u);
  EXPECT_EQ(std::string(icns.begin(), icns.begin() + 4), "icns");
  EXPECT_EQ(u32_be(icns, 4), icns.size());

  struct Element {
    std::string type;
    std::uint32_t size;
  };
  // The order the elements must appear in, each with the pixel size its PNG decodes to.
  const std::vector<Element> expected = {{"icp4", 16},  {"icp5", 32},  {"icp6", 64}, {"ic07", 128},
                                         {"ic08", 256}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}};
  auto bytes_at = [&](std::size_t at) { return icns.begin() + static_cast<std::ptrdiff_t>(at); };
  std::vector<Element> found;
  // Each element is a 4-byte type, a 4-byte big-endian length that counts those 8 bytes, then the
  // PNG; elements start after the 8-byte file header.
  std::size_t at = 8;
  while (at < icns.size()) {
    ASSERT_LE(at + 8, icns.size());
    const std::string type(bytes_at(at), bytes_at(at + 4));
    const std::uint32_t length = u32_be(icns, at + 4);
    // A length under 8 would make the PNG range negative, and a length of 0 would stop the walk
    // from advancing.
    ASSERT_GE(length, 8u);
    ASSERT_LE(at + length, icns.size());
    const Bytes png(bytes_at(at + 8), bytes_at(at + length));
    Result<RgbaImage> image = decode_png(png);
    ASSERT_TRUE(image.ok()) << type << ": " << image.error().diagnostic();
    // The element's PNG must equal the committed file of its decoded width; for example ic11
    // decodes to 32 and is compared with 32x32.png.
    EXPECT_EQ(png, read_file(kCommitted / png_name(image->width))) << type;
    found.push_back({type, image->width});
    at += length;
  }
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i].type, expected[i].type);
    EXPECT_EQ(found[i].size, expected[i].size) << expected[i].type;
  }
}

}  // namespace
}  // namespace nurt::tools
