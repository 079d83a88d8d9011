// Which of a page's requests for a new window (a link with target=_blank, a window.open) may
// leave the application for the user's own browser. The shell opens no second window of its
// own; an address that passes this rule goes to the desktop's default application for it,
// and every other request opens nothing. Only a plain GET of an http or https address with a
// host and no user information passes, at most one a second for each web view, so that one
// click cannot start a flood of browser windows. The host must not be this machine or a network
// beside it (is_local_host): the browser opens the address as a top-level navigation that no
// page asked for, which would take a page's link past every fence the browser keeps between
// web pages and local services. Time comes in as a value.
//
//   NewWindowRule rule;
//   rule.decide("main", "https://example.org/help", "GET", now).verdict == Verdict::open;
//   rule.decide("main", "https://example.org/more", "GET", now).verdict == Verdict::refuse_too_soon;
//   rule.decide("main", "file:///etc/passwd", "GET", now + 2s).verdict == Verdict::refuse_address;
//   rule.decide("main", "http://127.1:631/", "GET", now + 2s).verdict == Verdict::refuse_local_host;
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace nurt::shell {

class NewWindowRule {
 public:
  using Clock = std::chrono::steady_clock;
  // The longest address handed on, in bytes.
  static constexpr std::size_t kMaxAddressBytes = 32 * 1024;
  // How long after an address left a web view before the next one from it may.
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  enum class Verdict {
    open,             // hand `address` to the user's browser
    refuse_method,    // not a GET: a form's POST, say, whose body would be lost or resent
    refuse_length,    // longer than kMaxAddressBytes
    refuse_address,   // not a strictly valid http or https URL with a host and no user-info
    refuse_local_host,  // its host is this machine or a network beside it
    refuse_too_soon,  // an address left this web view less than kInterval ago
  };
  struct Decision {
    Verdict verdict;
    // What to open, exactly the address asked for; empty unless the verdict is open.
    std::string address;
  };

  // A request from web view `webview_label` at `now` for a new window on `address`, with the
  // request's HTTP method (empty when the engine gives none).
  Decision decide(std::string_view webview_label, std::string_view address, std::string_view method,
                  Clock::time_point now);

 private:
  std::map<std::string, Clock::time_point, std::less<>> last_opened_;
};

}  // namespace nurt::shell
