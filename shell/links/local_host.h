// Whether a URL's host names this machine or a network beside it, in any form a browser
// reads as such: an address that only means something from here (loopback, private,
// link-local, shared and unspecified, IPv4 or IPv6, IPv4 in the forms a browser accepts, such
// as "127.1", "2130706433" or "0x7f.1", and IPv4 mapped into IPv6), or a name that a browser
// resolves to this machine ("localhost", "localhost." and every name under it). A link that
// leaves for the user's browser must not name such a host: the browser would reach services
// of this machine or its network that no web page could reach from the browser itself.
//
//   is_local_host("127.1") == true;  is_local_host("::ffff:127.0.0.1") == true;
//   is_local_host("nurt.app") == false;
#pragma once

#include <string_view>

namespace nurt::shell {

// `host` as a URL record gives it: an IPv6 address without its brackets, escapes decoded. A
// host that a browser reads as an address but that is no valid one (a fifth part, a part too
// large, an IPv6 address with a zone) counts as local: nothing can tell where it would go.
bool is_local_host(std::string_view host);

}  // namespace nurt::shell
