// Decoding image files (PNG, ICO and the other formats GdkPixbuf reads) into straight RGBA.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/result.h"
#include "shell/backend/decoded_image.h"

namespace nurt::shell {

// Images larger than this are refused before their pixels are decoded.
inline constexpr std::uint64_t kMaxImagePixels = 64ull * 1024 * 1024;
// Image files larger than this are refused unread.
inline constexpr std::uint64_t kMaxImageFileBytes = 64ull * 1024 * 1024;

// Errors: kind "InvalidImage" for bytes that are no image or too large an image.
Result<DecodedImage> decode_image(std::span<const std::uint8_t> bytes);

// Errors: kind "Io" when the file cannot be read, "InvalidImage" as above.
Result<DecodedImage> decode_image_file(std::string_view path);

}  // namespace nurt::shell
