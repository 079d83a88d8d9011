// A reader for 32-bit Windows resource files (.res), the resource compiler's output, and for the
// two resource formats NURT's file holds beside images: the group-icon directory and the
// version block. Used to check the built file.
//
//   Result<std::vector<Resource>> resources = read_res_file(bytes);
//   Result<VersionNode> root = read_version_block(resources->at(i).data);
//
// Every reader is strict: a length that runs past its container, misaligned or non-zero
// padding, or bytes left over are errors of kind "ResError", never skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace nurt::tools {

// A resource type or name: a number, or a UTF-16 string.
struct ResourceId {
  bool is_number = true;
  std::uint16_t number = 0;
  std::u16string name;
  bool operator==(const ResourceId&) const = default;
  static ResourceId of(std::uint16_t n) { return ResourceId{true, n, {}}; }
};

// The standard numeric resource types.
inline constexpr std::uint16_t kResourceTypeIcon = 3;
inline constexpr std::uint16_t kResourceTypeGroupIcon = 14;
inline constexpr std::uint16_t kResourceTypeVersion = 16;
inline constexpr std::uint16_t kResourceTypeManifest = 24;

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint32_t data_version = 0;
  std::uint16_t memory_flags = 0;
  std::uint16_t language = 0;
  std::uint32_t version = 0;
  std::uint32_t characteristics = 0;
  std::vector<std::uint8_t> data;
};

// The resources of a .res file in file order, without the empty entry that opens every
// 32-bit file (and which the reader requires).
Result<std::vector<Resource>> read_res_file(std::span<const std::uint8_t> file);

// One entry of a group-icon directory. A width or height of 256 is stored as 0.
struct GroupIconEntry {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t colour_count = 0;
  std::uint8_t reserved = 0;
  std::uint16_t planes = 0;
  std::uint16_t bits_per_pixel = 0;
  std::uint32_t bytes = 0;
  std::uint16_t icon_id = 0;
  bool operator==(const GroupIconEntry&) const = default;
};

// The entries of a group-icon resource, after checking its header (reserved 0, type 1) and that
// the count matches the size.
Result<std::vector<GroupIconEntry>> read_group_icon(std::span<const std::uint8_t> data);

// One block of a version resource: its key, its value and its child blocks.
struct VersionNode {
  std::u16string key;
  std::uint16_t type = 0;  // 1 for text, 0 for binary
  // The value as stored: for text, the UTF-16 code units, terminator included; for binary,
  // the bytes.
  std::u16string text;
  std::vector<std::uint8_t> binary;
  std::vector<VersionNode> children;
};

Result<VersionNode> read_version_block(std::span<const std::uint8_t> data);

// The fixed part of a version block (its root's binary value).
struct FixedFileInfo {
  std::uint32_t signature = 0;
  std::uint32_t struct_version = 0;
  std::uint32_t file_version_ms = 0, file_version_ls = 0;
  std::uint32_t product_version_ms = 0, product_version_ls = 0;
  std::uint32_t flags_mask = 0;
  std::uint32_t flags = 0;
  std::uint32_t os = 0;
  std::uint32_t file_type = 0;
  std::uint32_t file_subtype = 0;
  std::uint32_t date_ms = 0, date_ls = 0;
};

Result<FixedFileInfo> read_fixed_file_info(std::span<const std::uint8_t> value);

}  // namespace nurt::tools
