#include "shell/bridge/origins.h"

namespace nurt::shell {

PageOrigin decide_page_origin(std::optional<std::string_view> origin_header) {
  if (origin_header && *origin_header == kLocalOrigin) return PageOrigin::local();
  // A remote grant would be matched against this text. The engine names the sending frame
  // only by its origin, so that is the address the remote kind carries.
  return PageOrigin::remote(origin_header ? std::string(*origin_header) : std::string());
}

std::string local_address(const std::filesystem::path& path) {
  static constexpr std::string_view kPathCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~!$&'()*+,;=:@/";
  std::string text = path.generic_string();
  std::string address = std::string(kLocalScheme) + "://" + std::string(kShellHost);
  if (text.empty() || text.front() != '/') address += '/';
  for (char c : text) {
    if (kPathCharacters.find(c) != std::string_view::npos) {
      address += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      auto byte = static_cast<unsigned char>(c);
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 0x0f];
    }
  }
  return address;
}

}  // namespace nurt::shell
