#include "shell/commands/rules/image_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/records/glib_error.h"

namespace nurt::shell {
namespace {

struct SizeGuard {
  bool too_large = false;
  int bottom = 0;  // lowest row edge the loader has delivered
};

// Refuses the image as soon as its size is known, before the loader allocates its pixels.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* guard = static_cast<SizeGuard*>(data);
  if (width <= 0 || height <= 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxImagePixels) {
    guard->too_large = true;
    // A zero size makes the loader skip decoding the pixels.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// Some loaders hand out a partial image for truncated data and report success; the rows they
// delivered tell whether the image arrived whole. (An interlaced image reaches the bottom in its
// first pass, so a cut in a later pass still goes unnoticed.)
void on_area_updated(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto* guard = static_cast<SizeGuard*>(data);
  guard->bottom = std::max(guard->bottom, y + height);
}

}  // namespace

Result<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Error("InvalidImage", "no image bytes");
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
  SizeGuard guard;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &guard);
  g_signal_connect(loader, "area-updated", G_CALLBACK(on_area_updated), &guard);
  g_autoptr(GError) error = nullptr;
  bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  if (guard.too_large)
    return Error("InvalidImage", "image is larger than " + std::to_string(kMaxImagePixels) + " pixels");
  if (!written || !closed) return glib_error("InvalidImage", error, "not an image");
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);  // owned by the loader
  if (pixbuf == nullptr) return Error("InvalidImage", "not an image");
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    return Error("InvalidImage", "unsupported pixel format");

  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (guard.bottom < height) return Error("InvalidImage", "image data is truncated");
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);

  DecodedImage out;
  out.width = static_cast<std::uint32_t>(width);
  out.height = static_cast<std::uint32_t>(height);
  out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* dst = out.rgba.data();
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const guint8* p = row + static_cast<std::ptrdiff_t>(x) * channels;
      *dst++ = p[0];
      *dst++ = p[1];
      *dst++ = p[2];
      *dst++ = alpha ? p[3] : 0xff;
    }
  }
  return out;
}

Result<DecodedImage> decode_image_file(std::string_view path) {
  std::string p(path);
  if (p.empty() || p.find('\0') != std::string::npos) return Error("Io", "invalid file path");
  std::error_code ec;
  auto status = std::filesystem::status(p, ec);
  if (ec) return Error("Io", "cannot open " + p + ": " + ec.message());
  if (!std::filesystem::is_regular_file(status)) return Error("Io", p + " is not a regular file");
  if (std::filesystem::file_size(p, ec) > kMaxImageFileBytes)
    return Error("InvalidImage", p + " is larger than " + std::to_string(kMaxImageFileBytes) + " bytes");
  std::ifstream in(p, std::ios::binary);
  if (!in) return Error("Io", "cannot open " + p + ": " + std::strerror(errno));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Error("Io", "cannot read " + p);
  return decode_image(bytes);
}

}  // namespace nurt::shell
