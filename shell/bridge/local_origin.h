// What the local origin answers for one request: the asset the path resolves to, with its
// content type. The offline fallback of the path resolution means every path of the
// application's own host finds a page when the provider holds "/index.html".
#pragma once

#include <string_view>

#include "shell/assets/asset_provider.h"
#include "shell/bridge/scheme_response.h"

namespace nurt::shell {

// 200 with the asset and its content type, or 404 with a short text; no header besides the
// content type. `path` is the request's path, still percent-encoded. Safe on any thread: it
// reads only the provider's constant data.
SchemeResponse serve_local_request(const AssetProvider& assets, std::string_view host, std::string_view path);

}  // namespace nurt::shell
