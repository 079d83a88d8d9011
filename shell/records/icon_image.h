// An image for a window icon: straight RGBA pixels with their width and height.
//
//   IconImage icon{pixels, 32, 32};
//   if (Status s = icon.check(); !s) return s.error();
//
// The pixels are referred to, not owned: an icon over constant data needs no clean-up, and
// copying an IconImage copies only the reference.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/result.h"

namespace nurt::shell {

struct IconImage {
  // Rows from the top, each from the left; four bytes per pixel: red, green, blue, alpha.
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  // Ok when both sides are non-zero and `rgba` holds exactly width × height × 4 bytes;
  // otherwise an Error of kind "InvalidIcon". Whoever turns the image into a window icon
  // checks first.
  Status check() const;
};

}  // namespace nurt::shell
