// NURT's permission catalogue: the "core" entry, the entries of the nine command groups the
// page may address, and the "log" group's entry that nothing grants.
#pragma once

#include <string_view>

#include "shell/permissions/catalog_records.h"

namespace nurt::context {

// The app group's command that answers with the shell's own version.
inline constexpr std::string_view kShellVersionCommand = "shell_version";

// "allow-" + kebab-case name and "deny-" + the same for every command of every group, and
// each entry's default set, built in the catalogue's fixed order.
shell::PluginPermissionCatalog build_permission_catalog();

}  // namespace nurt::context
