#include "shell/records/icon_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace nurt::shell {
namespace {

TEST(IconImage, AcceptsExactlyWidthTimesHeightTimesFourBytes) {
  const std::vector<std::uint8_t> pixels(2 * 3 * 4);
  EXPECT_TRUE(IconImage({pixels, 2, 3}).check().ok());
  EXPECT_TRUE(IconImage({pixels, 6, 1}).check().ok());
}

TEST(IconImage, RefusesAnEmptySideOrAWrongLength) {
  const std::vector<std::uint8_t> pixels(16);
  struct Case {
    const char* name;
    std::size_t bytes;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"zero width", 0, 0, 4},
      {"zero height", 0, 4, 0},
      {"zero width with pixels", 16, 0, 4},
      {"one byte short", 15, 2, 2},
      {"one byte long", 16, 1, 3},
      {"three bytes per pixel", 12, 2, 2},
      // 2^31 × 2^31 × 4 wraps to 0 in 64 bits: an empty buffer must not pass for it.
      {"product wraps to zero", 0, 0x80000000u, 0x80000000u},
      {"largest sides", 16, 0xffffffffu, 0xffffffffu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status s = IconImage{std::span(pixels).first(c.bytes), c.width, c.height}.check();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind(), "InvalidIcon");
  }
}

}  // namespace
}  // namespace nurt::shell
