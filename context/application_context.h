// Builds NURT's application context: everything the shell needs, from compiled constants.
//
//   shell::ApplicationContext context = create_application_context(embedded_asset_table());
//
// Creation has no error result: a constant that fails to parse is an unrecovered failure of
// the calling thread, and everything built so far is released as it unwinds.
#pragma once

#include <optional>
#include <string_view>

#include "context/configuration.h"
#include "context/grant_table.h"
#include "shell/context_record/context_record.h"
#include "shell/assets/asset_table.h"

namespace nurt::context {

// `table` is kept whole, moved into the context's asset provider; nothing reads it here.
shell::ApplicationContext create_application_context(shell::AssetTable table);

// The texts that creation parses. The product always uses the defaults; tests replace one to
// drive a parse failure without touching the real constants.
struct ContextTexts {
  std::string_view account_page = account_page_address();
  std::string_view version = kVersion;
  // One grant's window label pattern in place of "main".
  std::optional<GrantPatternOverride> grant_pattern = std::nullopt;
};

shell::ApplicationContext create_application_context_from(shell::AssetTable table, const ContextTexts& texts);

}  // namespace nurt::context
