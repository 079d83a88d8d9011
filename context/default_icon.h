// NURT's default window icon: the 32 × 32 image of the artwork, as constant pixel data that
// the build decodes from icons/32x32.png. It has exactly the pixels of the first image of the
// executable's icon group.
//
//   shell::IconImage icon = default_window_icon();  // refers to the constant data
#pragma once

#include "shell/records/icon_image.h"

namespace nurt::context {

// The same storage on every call; nothing is copied and nothing needs releasing.
shell::IconImage default_window_icon();

}  // namespace nurt::context
