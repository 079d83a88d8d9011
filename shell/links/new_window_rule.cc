#include "shell/links/new_window_rule.h"

#include "runtime/result.h"
#include "shell/links/local_host.h"
#include "shell/records/url.h"

namespace nurt::shell {
namespace {

// One end-to-end test program is built with the checks of what a request asks for, its method
// and its address, compiled out, to show what they keep in (see CMakeLists.txt); the product
// always has them. Both go, since the engine gives a data: or blob: link no method at all.
#ifdef NURT_TEST_WITHOUT_REQUEST_CHECKS
constexpr bool kCheckRequest = false;
#else
constexpr bool kCheckRequest = true;
#endif

bool may_leave(const Url& url) {
  return (url.scheme() == "http" || url.scheme() == "https") && !url.host().empty() && !url.user_info().has_value();
}

}  // namespace

NewWindowRule::Decision NewWindowRule::decide(std::string_view webview_label, std::string_view address,
                                              std::string_view method, Clock::time_point now) {
  if (kCheckRequest && method != "GET") return {Verdict::refuse_method, {}};
  if (address.size() > kMaxAddressBytes) return {Verdict::refuse_length, {}};
  // Parsed strictly: white space, control characters and anything the record cannot write out
  // as it reads are refused, so the browser reads the address as this rule did.
  if (kCheckRequest) {
    Result<Url> url = Url::parse(address);
    if (!url || !may_leave(*url)) return {Verdict::refuse_address, {}};
    if (is_local_host(url->host())) return {Verdict::refuse_local_host, {}};
  }
  auto last = last_opened_.find(webview_label);
  if (last != last_opened_.end() && now - last->second < kInterval) return {Verdict::refuse_too_soon, {}};
  // Only an address that leaves starts the interval: refused requests cannot hold it open.
  if (last == last_opened_.end()) {
    last_opened_.emplace(std::string(webview_label), now);
  } else {
    last->second = now;
  }
  return {Verdict::open, std::string(address)};
}

}  // namespace nurt::shell
