/*
 * Encodes RGBA images to PNG and decodes them again through libpng, with zlib's crc32 used for a
 * separate walk over the chunks. encode_png and decode_png each create a libpng struct whose error
 * pointer is a LibpngDiagnostics. They then call small helpers that each set their own setjmp
 * point. The error and warning callbacks copy the message into that struct and jump back, so the
 * helper returns false and the caller frees the struct and turns the message into a PngError.
 * decode_png runs png_chunk_types before libpng sees any byte, so libpng only reads files with
 * IHDR, then IDAT chunks, then IEND.
 */
#include "tools/png_image.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace nurt::tools {
namespace {

// png_chunk_types compares the file's first eight bytes against this table before it reads any
// chunk.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Larger images are never part of the artwork; the limit keeps a bad header from asking for
// a huge allocation.
constexpr std::uint32_t kMaxSide = 4096;

// Every failure in this file gets the kind "PngError", which the header promises and the tests
// check.
Error png_error_value(std::string message) { return Error("PngError", std::move(message)); }

std::uint32_t read_u32_be(const std::uint8_t* p) {
  // Big-endian, as PNG stores lengths and CRCs: bytes 00 00 01 02 give 258.
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// libpng reports errors by calling back and then long-jumping to the setjmp of the current
// call. The message is kept here; the functions that call setjmp hold only plain values, so
// the jump skips no destructor.
struct LibpngDiagnostics {
  // Holds the last libpng message, cut to 255 characters by snprintf; it stays all zeros when
  // nothing failed.
  char message[256] = {};
};

// Must never return to libpng, because libpng treats a return from its error handler as fatal;
// png_longjmp goes back to the setjmp in whichever helper is running.
[[noreturn]] void on_libpng_error(png_structp png, png_const_charp message) {
  auto* d = static_cast<LibpngDiagnostics*>(png_get_error_ptr(png));
  std::snprintf(d->message, sizeof d->message, "%s", message);
  png_longjmp(png, 1);
}

// A warning means libpng would have changed or dropped something; for files that are compared
// byte for byte that is as bad as an error.
void on_libpng_warning(png_structp png, png_const_charp message) { on_libpng_error(png, message); }

// Output callback: each block libpng produces is appended to the vector passed to
// png_set_write_fn, so the whole file ends up in memory.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so a flush has no work to do.
void flush_nothing(png_structp) {}

// Keeps every libpng write call behind one setjmp, so a failure at any step comes back here as
// false and encode_png frees the struct.
bool write_all(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, png_bytepp rows,
               std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, append_bytes, flush_nothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Fixed level and filter choices mean the output depends only on the pixels, for a given libpng
  // and zlib.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // A buffer as large as the raw image makes the whole stream one IDAT chunk.
  png_set_compression_buffer_size(png, static_cast<png_size_t>(width) * height * 4 + height + 1024);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The input span plus a cursor. position never passes size, because it only advances by lengths
// that read_bytes has checked.
struct ReadSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
  // The check subtracts rather than adding position and length, so it cannot overflow. png_error
  // leaves through on_libpng_error and never returns here.
  if (length > source->size - source->position) png_error(png, "the file ends early");
  std::memcpy(data, source->data + source->position, length);
  source->position += length;
}

// IHDR fields as png_get_IHDR reports them, zeroed so that a failed read leaves known values.
struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int interlace = 0;
};

// Installs the reader and the size limit before png_read_info, so a header wider or taller than
// kMaxSide fails inside libpng and returns false.
bool read_header(png_structp png, png_infop info, ReadSource* source, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, read_bytes);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  png_get_IHDR(png, info, &header->width, &header->height, &header->bit_depth, &header->colour_type,
               &header->interlace, nullptr, nullptr);
  return true;
}

// A separate setjmp point is needed because the one set in read_header is no longer valid once
// that function has returned.
bool read_pixels(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
  // Rejects zero sides and sides over kMaxSide, the same limit that decode_png enforces, so an
  // image that encodes also decodes.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    return png_error_value("image size out of range");
  }
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  // The pixel count must match exactly. For 3 by 2, rgba must hold 24 bytes; 23 bytes is rejected.
  if (image.rgba.size() != row_bytes * image.height) return png_error_value("pixel data does not match the size");

  // libpng takes non-const row pointers but only reads through them when writing.
  std::vector<png_bytep> rows(image.height);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(image.rgba.data() + y * row_bytes);
  }

  LibpngDiagnostics diagnostics;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &diagnostics, on_libpng_error, on_libpng_warning);
  if (png == nullptr) return png_error_value("cannot create the encoder");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return png_error_value("cannot create the encoder");
  }
  std::vector<std::uint8_t> out;
  const bool written = write_all(png, info, image.width, image.height, rows.data(), &out);
  // The struct is freed on both paths before the result is looked at. diagnostics outlives it
  // because it is a local of this function.
  png_destroy_write_struct(&png, &info);
  if (!written) return png_error_value(diagnostics.message);
  return out;
}

Result<RgbaImage> decode_png(std::span<const std::uint8_t> data) {
  Result<std::vector<std::string>> chunks = png_chunk_types(data);
  // Signature, length, CRC and trailing-byte damage are all rejected here, before libpng runs.
  if (!chunks) return std::move(chunks).error();
  const std::vector<std::string>& types = *chunks;
  // At least three chunks are needed, so the file has at least one IDAT between IHDR and IEND.
  if (types.size() < 3 || types.front() != "IHDR" || types.back() != "IEND") {
    return png_error_value("expected IHDR first and IEND last");
  }
  for (std::size_t i = 1; i + 1 < types.size(); ++i) {
    if (types[i] != "IDAT") return png_error_value("unexpected chunk " + types[i]);
  }

  LibpngDiagnostics diagnostics;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &diagnostics, on_libpng_error, on_libpng_warning);
  if (png == nullptr) return png_error_value("cannot create the decoder");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return png_error_value("cannot create the decoder");
  }

  ReadSource source{data.data(), data.size(), 0};
  Header header;
  if (!read_header(png, info, &source, &header)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return png_error_value(diagnostics.message);
  }
  // Other forms are refused rather than converted, because libpng would otherwise have to
  // transform the pixels.
  if (header.bit_depth != 8 || header.colour_type != PNG_COLOR_TYPE_RGBA || header.interlace != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return png_error_value("expected 8-bit RGBA without interlacing");
  }

  RgbaImage image;
  image.width = header.width;
  image.height = header.height;
  const std::size_t row_bytes = std::size_t{header.width} * 4;
  // rows point into this buffer, so rgba must not be resized again until read_pixels is done.
  image.rgba.resize(row_bytes * header.height);
  std::vector<png_bytep> rows(header.height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image.rgba.data() + y * row_bytes;

  const bool read = read_pixels(png, info, rows.data());
  // The info struct is passed to read_pixels and freed here on both paths. Its memory belongs to
  // libpng.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return png_error_value(diagnostics.message);
  return image;
}

Result<std::vector<std::string>> png_chunk_types(std::span<const std::uint8_t> png) {
  if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0) {
    return png_error_value("not a PNG file");
  }
  std::vector<std::string> types;
  std::size_t at = sizeof kSignature;
  // The loop ends at the first IEND, and a file without one runs into the end-of-data error.
  // Chunks after IEND are caught below.
  while (types.empty() || types.back() != "IEND") {
    // at never passes png.size(), so this subtraction is safe. The 12 bytes are length, type and
    // CRC, four bytes each.
    if (png.size() - at < 12) return png_error_value("the file ends inside a chunk header");
    const std::uint32_t length = read_u32_be(png.data() + at);
    // Lengths above 2^31 − 1 are refused. The second test is written as subtractions so that it
    // cannot overflow.
    if (length > 0x7fffffffu || png.size() - at - 12 < length) return png_error_value("a chunk runs past the end");
    const std::uint8_t* type = png.data() + at + 4;
    // The CRC covers the type and the data, 4 + length bytes. For an empty IEND that is the 4 type
    // bytes only.
    uLong crc = crc32(0, type, 4 + length);
    if (crc != read_u32_be(type + 4 + length)) return png_error_value("a chunk has a wrong CRC");
    types.emplace_back(reinterpret_cast<const char*>(type), 4);
    at += 12 + std::size_t{length};
  }
  // Each chunk advances at by 12 plus its length, so after IEND, at equals the size unless bytes
  // follow.
  if (at != png.size()) return png_error_value("bytes after IEND");
  return types;
}

}  // namespace nurt::tools
