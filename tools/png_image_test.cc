/*
 * Tests the PNG round trip and the rejections. A fixed 3 by 2 image is encoded twice to show the
 * output is deterministic, then decoded back. It is then damaged in nine ways, and each must fail
 * with kind PngError. Edits to a chunk's contents go through fix_crc, so they get past the CRC
 * check and reach the later checks.
 */
#include "tools/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace nurt::tools {
namespace {

RgbaImage test_image() {
  // Six pixels and 24 bytes. Even pixels have alpha 0 while their colour is kept. Odd pixels i =
  // 1, 3, 5 get alpha 51, 153 and 255.
  RgbaImage image{3, 2, {}};
  // Transparent pixels keep their colour: nothing is premultiplied.
  for (std::uint8_t i = 0; i < 3 * 2; ++i) {
    image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(40 * i), 7, static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 51 * i)});
  }
  return image;
}

std::vector<std::uint8_t> encoded_test_image() {
  Result<std::vector<std::uint8_t>> png = encode_png(test_image());
  EXPECT_TRUE(png.ok()) << png.error().diagnostic();
  // Returning an empty vector on failure keeps callers from dereferencing an error; the tests then
  // fail on their own checks.
  return png.ok() ? *png : std::vector<std::uint8_t>{};
}

// Rewrites the CRC of the chunk whose length field is at `at`, after editing its data.
void fix_crc(std::vector<std::uint8_t>& png, std::size_t at) {
  const std::uint32_t length = std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
                               std::uint32_t{png[at + 2]} << 8 | png[at + 3];
  // Covers the type and data, as png_chunk_types does. The CRC sits 8 + length bytes after the
  // length field and is written most significant byte first.
  const uLong crc = crc32(0, png.data() + at + 4, 4 + length);
  const std::size_t crc_at = at + 8 + length;
  for (std::size_t i = 0; i < 4; ++i) png[crc_at + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

TEST(Png, EncodesDeterministicallyAndDecodesToTheSamePixels) {
  const std::vector<std::uint8_t> png = encoded_test_image();
  EXPECT_EQ(png, encoded_test_image());
  Result<std::vector<std::string>> chunks = png_chunk_types(png);
  ASSERT_TRUE(chunks.ok());
  EXPECT_EQ(*chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  Result<RgbaImage> back = decode_png(png);
  ASSERT_TRUE(back.ok()) << back.error().diagnostic();
  EXPECT_EQ(*back, test_image());
}

TEST(Png, EncoderRefusesPixelsThatDoNotMatchTheSize) {
  RgbaImage image = test_image();
  image.rgba.pop_back();
  EXPECT_FALSE(encode_png(image).ok());
  EXPECT_FALSE(encode_png(RgbaImage{0, 0, {}}).ok());
}

TEST(Png, DecoderRefusesEveryOtherFormAndDamage) {
  const std::vector<std::uint8_t> good = encoded_test_image();
  // IHDR data starts at kIhdr + 8. Bit depth is at +8, colour type at +9 and interlace at +12.
  constexpr std::size_t kIhdr = 8;  // the IHDR chunk's length field
  struct Case {
    const char* name;
    std::vector<std::uint8_t> png;
  };
  std::vector<Case> cases;
  auto edited = [&](const char* name, auto edit) {
    std::vector<std::uint8_t> png = good;
    edit(png);
    cases.push_back({name, std::move(png)});
  };
  edited("truncated", [](auto& p) { p.resize(p.size() - 1); });
  edited("byte after IEND", [](auto& p) { p.push_back(0); });
  edited("bad signature", [](auto& p) { p[1] = 'Q'; });
  // Flips a bit of the width but leaves the CRC unchanged, so the CRC check fails.
  edited("bad CRC", [](auto& p) { p[kIhdr + 8] ^= 1; });
  edited("RGB, not RGBA", [&](auto& p) { p[kIhdr + 8 + 9] = 2; fix_crc(p, kIhdr); });
  edited("16-bit", [&](auto& p) { p[kIhdr + 8 + 8] = 16; fix_crc(p, kIhdr); });
  edited("interlaced", [&](auto& p) { p[kIhdr + 8 + 12] = 1; fix_crc(p, kIhdr); });
  edited("an extra chunk", [&](auto& p) {
    const std::vector<std::uint8_t> text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 0, 0, 0, 0};
    // Offset 33 is the signature's 8 bytes plus IHDR's 25 (12 plus 13 data). The inserted chunk
    // has length 1, data 'x' and four CRC bytes that fix_crc then fills in.
    p.insert(p.begin() + 33, text.begin(), text.end());
    fix_crc(p, 33);
  });
  // After the insertion-free copy, IDAT starts at 33. Its data starts at 41, and +2 skips the
  // two-byte zlib header. The CRC is fixed, so the damage only shows when libpng inflates the
  // data.
  edited("damaged image data", [&](auto& p) { p[33 + 8 + 2] ^= 0xff; fix_crc(p, 33); });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<RgbaImage> image = decode_png(c.png);
    // ASSERT stops at the first case that decodes, and SCOPED_TRACE names that case.
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().kind(), "PngError");
  }
}

}  // namespace
}  // namespace nurt::tools
