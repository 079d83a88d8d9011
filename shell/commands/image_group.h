// The image group: images in the application's resource table, by id.
//
//   new {rgba, width, height}  -> rid; rgba holds width x height x 4 bytes
//   from_bytes {bytes}         -> rid; a PNG, ICO or other image file's bytes
//   from_path {path}           -> rid; an image file on disk
//   size {rid}                 -> {width, height}
//   rgba {rid}                 -> the pixels, row by row from the top, 4 bytes each:
//        an array of numbers for images of up to kInlineRgbaBytes, and for larger ones
//        {"channel": id, "length": bytes, "encoding": "base64"}, whose data the page takes
//        with plugin:__channel__|fetch {id} as an array of base64 chunks, in order.
// Images of more than kMaxImagePixels pixels are refused.
#pragma once

#include <cstddef>

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

// Above this, an array of numbers costs the shell far more memory than the pixels themselves.
inline constexpr std::size_t kInlineRgbaBytes = 1024 * 1024;
// The decoded size of one chunk of a channelled answer.
inline constexpr std::size_t kRgbaChunkBytes = 1024 * 1024;

CommandGroup image_group(GroupEnvironment& env);

}  // namespace nurt::shell
