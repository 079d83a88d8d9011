/*
 * Builds PNGs in memory with libpng and checks decode_image and decode_image_file against them.
 * The cases are straight RGBA for a small image, InvalidImage for empty, non-image and truncated
 * bytes, a size refusal from a forged header, and Io errors for missing paths, directories and
 * empty paths.
 */
#include "shell/commands/rules/image_decode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace nurt::shell {
namespace {

// A PNG of w x h pixels whose pixel (x, y) is (x, y, 7, 200); rows are written lazily so a
// huge image stays small on disk.
std::vector<std::uint8_t> make_png(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> out;
  // Writes go through the callback below, which appends each piece of output to out.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      // The casts keep the low 8 bits, so the channels equal x and y only below 256.
      row[x * 4 + 0] = static_cast<std::uint8_t>(x);
      row[x * 4 + 1] = static_cast<std::uint8_t>(y);
      row[x * 4 + 2] = 7;
      row[x * 4 + 3] = 200;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Bitwise CRC-32 over n bytes, one byte at a time with eight shift steps each, as PNG chunks carry
// it.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A small PNG whose header claims w x h pixels.
std::vector<std::uint8_t> png_claiming(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> png = make_png(1, 1);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // Signature (8), IHDR length (4) and type (4), then width and height; the CRC covers type and data.
  put32(16, w);
  put32(20, h);
  // IHDR data is 13 bytes, so its CRC sits at 8 + 4 + 4 + 13 = 29 and covers the 4 type bytes from
  // offset 12 plus the 13 data bytes, 17 in all.
  put32(29, crc32(png.data() + 12, 17));
  return png;
}

TEST(ImageDecode, DecodesPngToStraightRgba) {
  auto image = decode_image(make_png(3, 2));
  ASSERT_TRUE(image.ok()) << image.error().diagnostic();
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 2u);
  // The image is 3 x 2 pixels at 4 bytes each; pixel (x, y) starts at (y * 3 + x) * 4, so (2, 1)
  // starts at 20, with red 2 and green 1.
  ASSERT_EQ(image->rgba.size(), 24u);
  // Pixel (2, 1).
  EXPECT_EQ(image->rgba[(1 * 3 + 2) * 4 + 0], 2);
  EXPECT_EQ(image->rgba[(1 * 3 + 2) * 4 + 1], 1);
  EXPECT_EQ(image->rgba[(1 * 3 + 2) * 4 + 2], 7);
  EXPECT_EQ(image->rgba[(1 * 3 + 2) * 4 + 3], 200) << "alpha stays straight";
}

TEST(ImageDecode, RefusesWhatIsNoImageOrTooLarge) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // Cut inside the pixel data: the header is whole, the image is not.
  std::vector<std::uint8_t> truncated = make_png(64, 64);
  // The signature and IHDR take 33 bytes, so a cut at 60 keeps the header whole.
  truncated.resize(60);
  int i = 0;
  for (const auto& bytes : {std::vector<std::uint8_t>{}, garbage, truncated}) {
    SCOPED_TRACE(i++);
    auto image = decode_image(bytes);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().kind(), "InvalidImage");
  }
  // 100 megapixels: refused from its header, without decoding 400 MB of pixels.
  auto huge = decode_image(png_claiming(10000, 10000));
  // 10000 x 10000 = 100,000,000 pixels exceeds kMaxImagePixels = 64 * 1024 * 1024 = 67,108,864, so
  // the size-prepared check refuses it.
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error().message().find("larger than"), std::string::npos) << huge.error().message();
}

TEST(ImageDecode, FilesMustExistBeRegularAndHoldAnImage) {
  // A per-process directory name keeps parallel runs from sharing files.
  auto dir = std::filesystem::temp_directory_path() / ("image_decode_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto png = make_png(4, 4);
  std::ofstream(dir / "ok.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                         static_cast<std::streamsize>(png.size()));
  std::ofstream(dir / "text.png") << "hello";

  EXPECT_TRUE(decode_image_file((dir / "ok.png").string()).ok());
  EXPECT_EQ(decode_image_file((dir / "missing.png").string()).error().kind(), "Io");
  // The directory exists but is not a regular file, which is an Io error, while text.png below is
  // readable but no image.
  EXPECT_EQ(decode_image_file(dir.string()).error().kind(), "Io");
  EXPECT_EQ(decode_image_file((dir / "text.png").string()).error().kind(), "InvalidImage");
  EXPECT_EQ(decode_image_file("").error().kind(), "Io");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nurt::shell
