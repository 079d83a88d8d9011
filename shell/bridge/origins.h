// The shell's own origins: the local origin that serves the application's assets and the
// bridge that carries command requests. Both are custom URI schemes of the web engine with
// the host "localhost", so no network socket is ever opened for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/permissions/command_authority.h"

namespace nurt::shell {

inline constexpr std::string_view kLocalScheme = "local";
inline constexpr std::string_view kBridgeScheme = "bridge";
inline constexpr std::string_view kShellHost = "localhost";
// The local origin as the engine serialises it in an `Origin` header.
inline constexpr std::string_view kLocalOrigin = "local://localhost";

// Decides a requesting page's origin from the `Origin` header the engine attached. Local only
// for the local origin itself; anything else, a missing header and the opaque origin "null"
// of sandboxed and data: frames included, is remote.
PageOrigin decide_page_origin(std::optional<std::string_view> origin_header);

// The address at which the local origin serves `path` ("/index.html" or "index.html" alike),
// with every byte outside a URL path's characters percent-encoded.
std::string local_address(const std::filesystem::path& path);

}  // namespace nurt::shell
