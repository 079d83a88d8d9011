#include "shell/records/icon_image.h"

#include <limits>
#include <string>

namespace nurt::shell {

Status IconImage::check() const {
  if (width == 0 || height == 0) return Error("InvalidIcon", "an icon needs a non-zero width and height");
  // Two 32-bit sides multiply without overflow in 64 bits; the four bytes per pixel might not,
  // and a wrapped product must not match a short buffer.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > std::numeric_limits<std::size_t>::max() / 4 || rgba.size() != pixels * 4) {
    return Error("InvalidIcon", "an icon of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels needs " + std::to_string(pixels) + " x 4 bytes, not " +
                                    std::to_string(rgba.size()));
  }
  return Ok{};
}

}  // namespace nurt::shell
