#include "shell/local_origin.h"

#include "shell/local_asset.h"
#include "shell/origins.h"

namespace nurt::shell {
namespace {

LocalResponse not_found() {
  static constexpr std::string_view kText = "not found";
  return {404, "text/plain; charset=utf-8", std::vector<std::uint8_t>(kText.begin(), kText.end())};
}

}  // namespace

LocalResponse serve_local_request(const AssetProvider& assets, std::string_view host, std::string_view path) {
  if (host != kShellHost) return not_found();
  std::optional<LocalAsset> asset = resolve_local_asset(assets, path);
  if (!asset) return not_found();
  return {200, std::string(content_type_for(asset->key)), std::move(asset->bytes)};
}

}  // namespace nurt::shell
