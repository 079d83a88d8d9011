// What the local origin answers for one request: the asset the path resolves to, with its
// content type. The offline fallback of the path resolution means every path of the
// application's own host finds a page when the provider holds "/index.html".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/asset_provider.h"

namespace nurt::shell {

struct LocalResponse {
  int status;  // 200, or 404
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// `path` is the request's path, still percent-encoded. Safe on any thread: it reads only the
// provider's constant data.
LocalResponse serve_local_request(const AssetProvider& assets, std::string_view host, std::string_view path);

}  // namespace nurt::shell
