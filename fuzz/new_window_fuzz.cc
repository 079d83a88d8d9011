// The rule of what may leave for the user's browser when a page asks for a new window.
// Input: the request's method, a newline, then the address.
//
// Beyond not crashing: whatever opens is exactly the address asked for, by a GET, within the
// length limit, free of white space and control characters, and, read here without the URL
// record, an http or https address whose authority has a host and no user information; the
// record reads it the same way; its host is neither an address of this machine or a network
// beside it, as the C library reads an address, nor a name under "localhost". A second request
// at the same moment never opens.
#include <arpa/inet.h>
#include <glib.h>

#include <cstring>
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

// The networks no address that leaves may be in, as address and prefix length.
struct Network {
  std::uint32_t address;
  unsigned prefix;
};
constexpr Network kLocalIpv4[] = {
    {0x00000000, 8}, {0x0a000000, 8}, {0x64400000, 10}, {0x7f000000, 8},
    {0xa9fe0000, 16}, {0xac100000, 12}, {0xc0a80000, 16},
};

bool local_ipv4(std::uint32_t address) {
  for (const Network& n : kLocalIpv4) {
    if (address >> (32 - n.prefix) == n.address >> (32 - n.prefix)) return true;
  }
  return false;
}

// Read apart from the rule: inet_aton takes the short, octal and hexadecimal forms of IPv4 that
// a browser takes ("127.1", "0x7f.1", "2130706433"), inet_pton the text of IPv6.
bool names_a_local_host(std::string host) {
  host = ascii_lower(host);
  std::string name = host.ends_with('.') ? host.substr(0, host.size() - 1) : host;
  if (name == "localhost" || name.ends_with(".localhost")) return true;
  in_addr v4{};
  if (inet_aton(name.c_str(), &v4) != 0) return local_ipv4(ntohl(v4.s_addr));
  unsigned char v6[16];
  if (inet_pton(AF_INET6, host.c_str(), v6) != 1) return false;
  static constexpr unsigned char kZero[16] = {};
  static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(v6, kZero, 15) == 0 && v6[15] <= 1) return true;
  if (std::memcmp(v6, kMapped, 12) == 0) {
    return local_ipv4(std::uint32_t{v6[12]} << 24 | std::uint32_t{v6[13]} << 16 | std::uint32_t{v6[14]} << 8 | v6[15]);
  }
  return (v6[0] & 0xfe) == 0xfc || (v6[0] == 0xfe && (v6[1] & 0xc0) == 0x80);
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
  require(!names_a_local_host(url->host()), "what opens names no host of this machine or a network beside it");

  require(rule.decide("main", address, method, now).verdict == NewWindowRule::Verdict::refuse_too_soon,
          "a second request at the same moment does not open");
  return 0;
}
