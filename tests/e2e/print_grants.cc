// Prints the keys of NURT's command grant table, one a line, for the end-to-end tests that
// call every granted command.
#include <iostream>

#include "context/application_context.h"
#include "context/embedded_assets.h"

int main() {
  nurt::shell::ApplicationContext context = nurt::context::create_application_context(nurt::context::embedded_asset_table());
  for (const auto& entry : context.command_authority.granted()) std::cout << entry.first << '\n';
  return 0;
}
