// The command authority of the real NURT context, with arbitrary requests. Input: the page's
// origin ("local" for the local origin, any other text is a remote page's address), the
// command name, the window label and the webview label, one a line.
//
// Beyond not crashing: a remote page is never granted anything; a local page is granted exactly
// the commands of the grant table and only in the window "main" (what every NURT grant says,
// checked once at start); `check` and `find_matching_grants` agree; and every refusal is a
// NotAllowed error with the exact text "Command <name> not allowed by ACL".
#include <string>
#include <variant>

#include "context/application_context.h"
#include "context/embedded_assets.h"
#include "fuzz/fuzz_support.h"

namespace {

using nurt::fuzz::require;
using nurt::shell::PageOrigin;

const nurt::shell::CommandAuthority& authority() {
  static const nurt::shell::ApplicationContext context = [] {
    nurt::shell::ApplicationContext c = nurt::context::create_application_context(nurt::context::embedded_asset_table());
    const auto& granted = c.command_authority.granted();
    require(!granted.empty(), "the context grants commands");
    require(c.command_authority.denied().empty(), "the context denies nothing");
    for (const auto& [command, grants] : granted) {
      for (const auto& grant : grants) {
        require(std::holds_alternative<nurt::shell::LocalExecution>(grant.execution_context),
                "every grant is for local pages");
        require(grant.window_patterns.size() == 1 && grant.window_patterns[0].text() == "main",
                "every grant names the window \"main\"");
        require(grant.webview_patterns.empty(), "no grant names a webview");
      }
    }
    return c;
  }();
  return context.command_authority;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& acl = authority();
  auto [origin_text, command, window, webview] = nurt::fuzz::split_fields<4>(data, size);
  const bool local = origin_text == "local";
  const PageOrigin origin = local ? PageOrigin::local() : PageOrigin::remote(std::string(origin_text));

  nurt::Status status = acl.check(command, window, webview, origin);
  const bool found = !acl.find_matching_grants(command, window, webview, origin).empty();
  require(status.ok() == found, "check and find_matching_grants agree");

  if (!local) require(!status.ok(), "a remote page is granted nothing");
  const bool expected = local && acl.granted().contains(command) && window == "main";
  require(status.ok() == expected, "a local page is granted exactly the table's commands in \"main\"");

  if (!status.ok()) {
    require(status.error().kind() == "NotAllowed", "a refusal is NotAllowed");
    require(status.error().message() == "Command " + std::string(command) + " not allowed by ACL",
            "a refusal has the exact text");
  }
  return 0;
}
