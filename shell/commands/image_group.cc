/*
 * Registers the "image" command group, whose handlers turn raw RGBA pixels, an encoded image's
 * bytes or a file path into a DecodedImage. Each image is stored as an ImageResource in the shared
 * resource table, and the handler answers with its id. The size and rgba commands take such an id
 * back through image_field, which finishes the payload before it looks anything up. rgba answers
 * small pixel buffers inline as a JSON array and streams larger ones through a one-take channel as
 * base64 chunks.
 */
#include "shell/commands/image_group.h"

#include <limits>
#include <memory>

#include "shell/bridge/bridge_request.h"
#include "shell/commands/group_support.h"
#include "shell/commands/rules/image_resource.h"
#include "shell/records/icon_image.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// Standard padded base64: full 3-byte groups become 4 characters, and a 1- or 2-byte tail becomes
// 4 characters ending in "==" or "=". For 4 bytes, the reserve is (4+2)/3*4 = 8, which is one
// group plus a padded tail.
std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
  }
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    // Bytes missing from the tail count as zero, so rest == 1 yields two characters and "==", and
    // rest == 2 yields three characters and "=".
    std::uint32_t v = std::uint32_t{bytes[i]} << 16 | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The resource table takes shared ownership of the image. A failure to add it, such as a full
// table, is passed on unchanged; otherwise the answer is the bare id.
Result<json> keep(GroupEnvironment& env, DecodedImage image) {
  Result<ResourceId> rid = env.state.resources.add(std::make_shared<ImageResource>(std::move(image)));
  if (!rid) return std::move(rid).error();
  return json(*rid);
}

// Because the payload is finished first, a malformed payload is refused before any lookup. A
// failed lookup is reported against the "rid" field.
Result<std::shared_ptr<ImageResource>> image_field(PayloadReader& in, GroupEnvironment& env) {
  ResourceId rid = in.resource_id("rid");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<std::shared_ptr<ImageResource>> image = env.state.resources.get<ImageResource>(rid);
  if (!image) return about_field("rid", image.error());
  return image;
}

Result<json> make(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  std::vector<std::uint8_t> rgba = in.bytes("rgba", kMaxBridgeBodyBytes);
  auto width = static_cast<std::uint32_t>(in.unsigned_integer("width", 1, std::numeric_limits<std::uint32_t>::max()));
  auto height = static_cast<std::uint32_t>(in.unsigned_integer("height", 1, std::numeric_limits<std::uint32_t>::max()));
  if (Status s = in.finish(); !s) return std::move(s).error();
  // The product is taken in 64 bits so that two 32-bit sides cannot wrap: 65536 x 65536 is 2^32,
  // which would be 0 in 32 bits.
  if (std::uint64_t{width} * height > kMaxImagePixels) {
    return Error("InvalidImage", "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                                     " pixels is larger than " + std::to_string(kMaxImagePixels) + " pixels");
  }
  // IconImage checks the buffer against the given dimensions, and any complaint is reported under
  // "rgba".
  if (Status s = IconImage{rgba, width, height}.check(); !s) return about_field("rgba", s.error());
  return keep(env, DecodedImage{std::move(rgba), width, height});
}

Result<json> from_bytes(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  std::vector<std::uint8_t> bytes = in.bytes("bytes", kMaxBridgeBodyBytes);
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<DecodedImage> image = decode_image(bytes);
  if (!image) return about_field("bytes", image.error());
  return keep(env, std::move(image).value());
}

Result<json> from_path(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  std::string path = in.string("path");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<DecodedImage> image = decode_image_file(path);
  if (!image) return about_field("path", image.error());
  return keep(env, std::move(image).value());
}

Result<json> size(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  Result<std::shared_ptr<ImageResource>> image = image_field(in, env);
  if (!image) return std::move(image).error();
  const DecodedImage& d = (*image)->image();
  return json{{"width", d.width}, {"height", d.height}};
}

Result<json> rgba(GroupEnvironment& env, const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  Result<std::shared_ptr<ImageResource>> image = image_field(in, env);
  if (!image) return std::move(image).error();
  std::span<const std::uint8_t> pixels = (*image)->image().rgba;
  // A buffer of exactly kInlineRgbaBytes (for example 512 x 512 x 4 = 1 MiB) is still answered
  // inline.
  if (pixels.size() <= kInlineRgbaBytes) return json(pixels);
  // The channel belongs to the calling webview and origin and is read once. Each chunk holds up to
  // kRgbaChunkBytes decoded bytes, so 3 MiB plus 1 byte is sent as four chunks, the last holding
  // one byte. Send failures are ignored.
  std::uint32_t channel =
      env.channels.open(std::string(call.webview_label), call.origin, ChannelStore::Lifetime::one_take);
  for (std::size_t at = 0; at < pixels.size(); at += kRgbaChunkBytes) {
    (void)env.channels.send(channel, base64(pixels.subspan(at, std::min(kRgbaChunkBytes, pixels.size() - at))));
  }
  return json{{"channel", channel}, {"length", pixels.size()}, {"encoding", "base64"}};
}

}  // namespace

// The command "new" maps to make; every other command name maps to the handler of the same name.
CommandGroup image_group(GroupEnvironment& env) {
  CommandGroup group{"image"};
  group.add("new", with_environment(env, make));
  group.add("from_bytes", with_environment(env, from_bytes));
  group.add("from_path", with_environment(env, from_path));
  group.add("size", with_environment(env, size));
  group.add("rgba", with_environment(env, rgba));
  return group;
}

}  // namespace nurt::shell
