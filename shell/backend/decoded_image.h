// A decoded image as the backend draws it, for example as the icon of a menu entry. The
// command rules make it from image files (shell/commands/rules/image_decode.h).
#pragma once

#include <cstdint>
#include <vector>

namespace nurt::shell {

struct DecodedImage {
  std::vector<std::uint8_t> rgba;  // row by row from the top, 4 bytes a pixel, straight alpha
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace nurt::shell
