// How the shell answers a request for its local origin from the embedded assets.
//
//   std::optional<LocalAsset> a = resolve_local_asset(provider, "/docs/");
//   // tries "/docs", "/docs.html", "/docs/index.html", then "/index.html"
//
// Resolution is a pure function of the request path and the provider: it never touches the
// file system, so no path can reach outside the embedded table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/assets/asset_provider.h"
#include "shell/assets/literal_text.h"

namespace nurt::shell {

struct LocalAsset {
  std::string key;  // the asset path that answered
  std::string bytes;
};

// `request_path` is the path part of a local-origin URI, still percent-encoded. One trailing
// "/" is dropped, the rest percent-decoded (bytes that are not UTF-8 become U+FFFD) and one
// leading "/" dropped, giving P; an empty P means "index.html". The first of P, P + ".html",
// P + "/index.html" and "index.html" that the provider finds answers. Each is looked up as
// "/" followed by its non-empty segments other than "." joined by "/"; ".." stays a plain
// segment. Nothing when none is found.
std::optional<LocalAsset> resolve_local_asset(const AssetProvider& provider, std::string_view request_path);

// The Content-Type to serve the asset at `key` with, by its extension.
LiteralText content_type_for(std::string_view key);

}  // namespace nurt::shell
