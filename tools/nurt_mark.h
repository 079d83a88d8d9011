// The NURT mark: an "N" with off-white uprights and a gold diagonal on a near-black rounded
// square, in the offline page's colours. One drawing serves every size: the letter's uprights
// fall on whole pixels so that it stays sharp at 16 pixels, and from 128 pixels a thin gold ring
// follows the square's edge.
//
//   RgbaImage icon = render_nurt_mark(32);
#pragma once

#include <cstdint>

#include "tools/png_image.h"

namespace nurt::tools {

// A `size` × `size` image; `size` is at least 16. The result depends on nothing but `size`.
RgbaImage render_nurt_mark(std::uint32_t size);

}  // namespace nurt::tools
