// NURT's command grant table: the 92 commands that local pages in the window "main" may call.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "shell/permissions/command_authority.h"

namespace nurt::context {

// Test hook: build grant number `grant_number` (counted from 1, in key order) with another
// window label pattern text.
struct GrantPatternOverride {
  std::size_t grant_number;
  std::string_view pattern;
};

// Each grant: local pages only, window pattern "main" parsed as a glob pattern, no webview
// patterns, no scope. A pattern that does not parse is an unrecovered failure.
shell::CommandGrantTable build_grant_table(std::optional<GrantPatternOverride> override_for_test = std::nullopt);

}  // namespace nurt::context
