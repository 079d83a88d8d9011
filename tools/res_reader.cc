/*
 * Parses .res files, group-icon directories and version blocks, with strict bounds and padding
 * checks. Each parser wraps its bytes in a Reader and checks a read against the end of the
 * enclosing structure before making it. That end is the file, a resource header or a version node,
 * so a nested length can never reach past its parent. read_res_file walks header and data pairs
 * and uses read_id for type and name. read_version_block recurses through read_version_node. The
 * other two decode fixed layouts. Every failure becomes an Error of kind ResError.
 */
#include "tools/res_reader.h"

#include <algorithm>

namespace nurt::tools {
namespace {

Error res_error(std::string message) { return Error("ResError", std::move(message)); }

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
constexpr std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// Little-endian reads within [0, end) of `bytes`; every read is bounds-checked by the caller
// through `fits`.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool fits(std::size_t at, std::size_t count, std::size_t end) const {
    // Written with subtractions so that at + count is never computed. For at 10, count 4 and end
    // 12, 4 > 2 gives false.
    return end <= bytes_.size() && at <= end && count <= end - at;
  }
  std::uint16_t u16(std::size_t at) const {
    // Little-endian: bytes 34 12 give 0x1234. The caller must have checked both bytes with fits.
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
  }
  // An empty range, from == to, counts as all zero.
  bool zero(std::size_t from, std::size_t to) const {
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(to), [](std::uint8_t b) { return b == 0; });
  }
  std::span<const std::uint8_t> slice(std::size_t at, std::size_t count) const { return bytes_.subspan(at, count); }

  // A NUL-terminated UTF-16 string starting at `at`, ending before `end`; `at` moves past the
  // terminator.
  Result<std::u16string> utf16z(std::size_t& at, std::size_t end) const {
    std::u16string text;
    for (;;) {
      // On this error at has already moved past the units it read, but every caller gives up on
      // the error.
      if (!fits(at, 2, end)) return res_error("a UTF-16 string has no terminator");
      const char16_t unit = u16(at);
      at += 2;
      if (unit == 0) return text;
      text.push_back(unit);
    }
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A type or name field of a resource header: 0xFFFF and a number, or a string.
Result<ResourceId> read_id(const Reader& r, std::size_t& at, std::size_t end) {
  if (!r.fits(at, 2, end)) return res_error("a resource header ends inside its type or name");
  if (r.u16(at) == 0xffff) {
    if (!r.fits(at, 4, end)) return res_error("a resource header ends inside a numeric id");
    ResourceId id = ResourceId::of(r.u16(at + 2));
    at += 4;
    return id;
  }
  Result<std::u16string> name = r.utf16z(at, end);
  if (!name) return std::move(name).error();
  return ResourceId{false, 0, std::move(name).value()};
}

// The header's fixed fields after the type and name.
constexpr std::size_t kHeaderTailBytes = 16;

// A node is length, value length and type (u16 each), then the key, padding to four, the value,
// padding, then its children. node_end tells the caller where the node stops, so it can find the
// next sibling.
Result<VersionNode> read_version_node(const Reader& r, std::size_t at, std::size_t end, std::size_t& node_end) {
  if (!r.fits(at, 6, end)) return res_error("a version block ends inside a node header");
  const std::uint16_t length = r.u16(at);
  const std::uint16_t value_length = r.u16(at + 2);
  VersionNode node;
  node.type = r.u16(at + 4);
  if (node.type > 1) return res_error("a version node has an unknown value type");
  // Six is the fixed header alone. Fitting within end keeps each child inside its parent.
  if (length < 6 || !r.fits(at, length, end)) return res_error("a version node's length runs past its parent");
  node_end = at + length;

  std::size_t p = at + 6;
  Result<std::u16string> key = r.utf16z(p, node_end);
  if (!key) return std::move(key).error();
  node.key = std::move(key).value();

  // Text values count UTF-16 units, binary ones bytes.
  const std::size_t value_bytes = node.type == 1 ? std::size_t{value_length} * 2 : value_length;
  // Clamped to node_end, so a node that ends right after its key needs no padding.
  const std::size_t value_at = std::min(align4(p), node_end);
  if (!r.zero(p, value_at)) return res_error("non-zero padding after a version key");
  if (!r.fits(value_at, value_bytes, node_end)) return res_error("a version value runs past its node");
  if (node.type == 1) {
    // Blocks that only hold children (StringFileInfo, a string table) are text nodes without
    // a value; a value that is there ends in NUL.
    for (std::size_t i = 0; i < value_bytes; i += 2) node.text.push_back(static_cast<char16_t>(r.u16(value_at + i)));
    if (!node.text.empty() && node.text.back() != u'\0') return res_error("a text value without its terminator");
  } else {
    auto value = r.slice(value_at, value_bytes);
    node.binary.assign(value.begin(), value.end());
  }

  // Padding after the value is checked the same way, and a node may end unpadded.
  std::size_t child_at = std::min(align4(value_at + value_bytes), node_end);
  if (!r.zero(value_at + value_bytes, child_at)) return res_error("non-zero padding after a version value");
  while (child_at < node_end) {
    std::size_t child_end = 0;
    // Recursion depth follows the nesting in the data. Each child is bounded by its parent's
    // node_end, so it can only shrink.
    Result<VersionNode> child = read_version_node(r, child_at, node_end, child_end);
    if (!child) return child;
    node.children.push_back(std::move(child).value());
    const std::size_t next = std::min(align4(child_end), node_end);
    if (!r.zero(child_end, next)) return res_error("non-zero padding between version nodes");
    child_at = next;
  }
  return node;
}

}  // namespace

Result<std::vector<Resource>> read_res_file(std::span<const std::uint8_t> file) {
  const Reader r(file);
  std::vector<Resource> resources;
  bool first = true;
  std::size_t at = 0;
  while (at < file.size()) {
    if (!r.fits(at, 8, file.size())) return res_error("the file ends inside a resource header");
    // The entry header begins with the data size and then the header size, which counts these
    // eight bytes too.
    const std::uint32_t data_size = r.u32(at);
    const std::uint32_t header_size = r.u32(at + 4);
    if (header_size % 4 != 0 || !r.fits(at, header_size, file.size())) {
      return res_error("a resource header size is misaligned or runs past the end");
    }
    const std::size_t header_end = at + header_size;

    Resource res;
    std::size_t p = at + 8;
    Result<ResourceId> type = read_id(r, p, header_end);
    if (!type) return std::move(type).error();
    res.type = std::move(type).value();
    Result<ResourceId> name = read_id(r, p, header_end);
    if (!name) return std::move(name).error();
    res.name = std::move(name).value();
    const std::size_t tail = align4(p);
    // The padding must lie inside the header and be zero.
    if (!r.fits(p, tail - p, header_end) || !r.zero(p, tail)) return res_error("bad padding after a resource name");
    // For the empty opening entry, 8 bytes of sizes, 4 for a numeric type and 4 for a numeric name
    // give tail 16, and 16 + 16 = 32 is its header size.
    if (tail + kHeaderTailBytes != header_end) return res_error("a resource header size does not match its fields");
    res.data_version = r.u32(tail);
    res.memory_flags = r.u16(tail + 4);
    res.language = r.u16(tail + 6);
    res.version = r.u32(tail + 8);
    res.characteristics = r.u32(tail + 12);

    // A data size of zero is allowed and gives an empty data vector.
    if (!r.fits(header_end, data_size, file.size())) return res_error("resource data runs past the end");
    const auto data = r.slice(header_end, data_size);
    res.data.assign(data.begin(), data.end());

    // Entries start on four-byte boundaries; the last one may end the file unpadded.
    const std::size_t data_end = header_end + data_size;
    const std::size_t next = std::min(align4(data_end), file.size());
    if (!r.zero(data_end, next)) return res_error("non-zero padding after resource data");
    at = next;

    if (first) {
      // Every 32-bit file opens with an empty entry of type 0 and name 0; a 16-bit one does not.
      if (data_size != 0 || res.type != ResourceId::of(0) || res.name != ResourceId::of(0)) {
        return res_error("not a 32-bit resource file");
      }
      first = false;
      continue;
    }
    resources.push_back(std::move(res));
  }
  // An empty file has no opening entry, so it fails too.
  if (first) return res_error("not a 32-bit resource file");
  return resources;
}

Result<std::vector<GroupIconEntry>> read_group_icon(std::span<const std::uint8_t> data) {
  const Reader r(data);
  constexpr std::size_t kHeaderBytes = 6;
  constexpr std::size_t kEntryBytes = 14;
  if (!r.fits(0, kHeaderBytes, data.size())) return res_error("a group-icon directory ends inside its header");
  // A six-byte header of reserved 0, type 1 and count, followed by 14 bytes per entry: 2 entries
  // make exactly 34 bytes.
  if (r.u16(0) != 0 || r.u16(2) != 1) return res_error("a group-icon directory has a wrong header");
  const std::size_t count = r.u16(4);
  if (data.size() != kHeaderBytes + kEntryBytes * count) {
    return res_error("a group-icon directory's size does not match its count");
  }
  std::vector<GroupIconEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = kHeaderBytes + kEntryBytes * i;
    // Four single bytes, then planes and bit count at +4 and +6, the byte size at +8 and the icon
    // id at +12.
    entries.push_back(GroupIconEntry{data[e], data[e + 1], data[e + 2], data[e + 3], r.u16(e + 4), r.u16(e + 6),
                                     r.u32(e + 8), r.u16(e + 12)});
  }
  return entries;
}

Result<VersionNode> read_version_block(std::span<const std::uint8_t> data) {
  const Reader r(data);
  std::size_t end = 0;
  Result<VersionNode> root = read_version_node(r, 0, data.size(), end);
  if (!root) return root;
  // Only zero padding up to the next four-byte boundary may follow the root. With end 90, a size
  // of 92 passes and a size of 96 fails.
  const bool padded_to_the_end = align4(end) == data.size() && r.zero(end, data.size());
  if (end != data.size() && !padded_to_the_end) return res_error("bytes after the version block");
  return root;
}

Result<FixedFileInfo> read_fixed_file_info(std::span<const std::uint8_t> value) {
  const Reader r(value);
  if (value.size() != 13 * 4) return res_error("the fixed part of a version block is not 52 bytes");
  FixedFileInfo f;
  std::uint32_t* fields[] = {&f.signature,       &f.struct_version,     &f.file_version_ms, &f.file_version_ls,
                             &f.product_version_ms, &f.product_version_ls, &f.flags_mask,      &f.flags,
                             &f.os,              &f.file_type,          &f.file_subtype,    &f.date_ms,
                             &f.date_ls};
  // The 13 fields are read in the order of the fields array, at offsets 0 through 48.
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = r.u32(i * 4);
  return f;
}

}  // namespace nurt::tools
