// The rule of what may leave for the user's browser when a page asks for a new window.
// Input: the request's method, a newline, then the address.
//
// Beyond not crashing: whatever opens is exactly the address asked for, by a GET, within the
// length limit, free of white space and control characters, and, read here without the URL
// record, an http or https address whose authority has a host and no user information; the
// record reads it the same way. A second request at the same moment never opens.
#include <glib.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/links/new_window_rule.h"
#include "shell/records/url.h"

namespace {

using nurt::fuzz::ascii_lower;
using nurt::fuzz::has_space_or_control;
using nurt::fuzz::require;
using nurt::shell::NewWindowRule;
using nurt::shell::Url;

// The authority of "scheme://authority/...", or nothing when the text has none.
std::optional<std::string_view> authority(std::string_view address) {
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") return std::nullopt;
  std::string_view rest = address.substr(colon + 3);
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto [method, address] = nurt::fuzz::split_fields<2>(data, size);
  NewWindowRule rule;
  const auto now = NewWindowRule::Clock::now();
  NewWindowRule::Decision d = rule.decide("main", address, method, now);
  if (d.verdict != NewWindowRule::Verdict::open) {
    require(d.address.empty(), "a refused request names nothing to open");
    return 0;
  }
  require(d.address == address, "what opens is the address asked for");
  require(method == "GET", "only a GET opens");
  require(address.size() <= NewWindowRule::kMaxAddressBytes, "nothing past the length limit opens");
  require(!has_space_or_control(address), "nothing with white space or control characters opens");
  std::string scheme = ascii_lower(address.substr(0, address.find(':')));
  require(scheme == "http" || scheme == "https", "only http and https open");
  std::optional<std::string_view> auth = authority(address);
  require(auth.has_value(), "what opens has an authority");
  require(auth->find('@') == std::string_view::npos, "what opens has no user information");
  require(!auth->empty() && auth->front() != ':', "what opens has a host");

  auto url = Url::parse(address);
  require(url.ok(), "what opens is a URL");
  require(url->scheme() == scheme && !url->host().empty() && !url->user_info().has_value(),
          "the URL record reads the same scheme, a host and no user information");

  require(rule.decide("main", address, method, now).verdict == NewWindowRule::Verdict::refuse_too_soon,
          "a second request at the same moment does not open");
  return 0;
}
