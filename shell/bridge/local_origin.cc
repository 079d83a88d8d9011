/*
 * Answers a local scheme request: a host other than the shell's gets 404; otherwise the path is
 * resolved through the asset provider, and the asset is returned with a content type chosen from
 * its key.
 */
#include "shell/bridge/local_origin.h"

#include "shell/assets/local_asset.h"
#include "shell/bridge/origins.h"

namespace nurt::shell {
namespace {

SchemeResponse not_found() { return SchemeResponse::respond(404, "text/plain; charset=utf-8", {}, "not found"); }

}  // namespace

SchemeResponse serve_local_request(const AssetProvider& assets, std::string_view host, std::string_view path) {
  if (host != kShellHost) return not_found();
  std::optional<LocalAsset> asset = resolve_local_asset(assets, path);
  if (!asset) return not_found();
  return SchemeResponse::respond(200, content_type_for(asset->key), {}, std::move(asset->bytes));
}

}  // namespace nurt::shell
