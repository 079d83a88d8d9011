#include "shell/links/local_host.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nurt::shell {
namespace {

constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 32;

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One part of an IPv4 host the way a browser reads it: "0x" starts a hexadecimal number (which
// may have no digits), a leading "0" an octal one, anything else is decimal. Nothing when the
// part holds a character its base has no digit for. A number past 32 bits, which no part can
// be, comes back as 2^32.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  unsigned base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    // Held at 2^32, so that a long number cannot wrap round to a valid one.
    value = std::min<std::uint64_t>(value * base + digit, kTooLarge);
  }
  return value;
}

// Whether a browser reads the host as IPv4: its last dot-separated part (a trailing dot aside)
// is a number of one of the bases above.
bool reads_as_ipv4(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::size_t dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  if (last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value();
}

// The address of an IPv4 host: up to four parts, the last filling the bytes the others leave.
std::optional<std::uint32_t> parse_ipv4(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::array<std::uint64_t, 4> parts{};
  std::size_t count = 0;
  while (true) {
    std::size_t dot = host.find('.');
    std::string_view part = host.substr(0, dot);
    if (part.empty() || count == parts.size()) return std::nullopt;
    std::optional<std::uint64_t> number = ipv4_number(part);
    if (!number) return std::nullopt;
    parts[count++] = *number;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  std::uint64_t address = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xff) return std::nullopt;
    address |= parts[i] << (8 * (3 - i));
  }
  const std::uint64_t last = parts[count - 1];
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  return static_cast<std::uint32_t>(address | last);
}

bool in(std::uint32_t address, std::uint32_t network, unsigned prefix) {
  const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
  return (address & mask) == network;
}

bool is_local_ipv4(std::uint32_t a) {
  return in(a, 0x00000000, 8) ||   // 0.0.0.0/8, "this network": 0.0.0.0 is this machine
         in(a, 0x0a000000, 8) ||   // 10/8, private
         in(a, 0x64400000, 10) ||  // 100.64/10, shared address space behind a carrier's NAT
         in(a, 0x7f000000, 8) ||   // 127/8, loopback
         in(a, 0xa9fe0000, 16) ||  // 169.254/16, link-local
         in(a, 0xac100000, 12) ||  // 172.16/12, private
         in(a, 0xc0a80000, 16);    // 192.168/16, private
}

bool is_local_ipv6(const std::array<unsigned char, 16>& a) {
  bool zero_to_14 = true;
  for (std::size_t i = 0; i < 15; ++i) zero_to_14 = zero_to_14 && a[i] == 0;
  if (zero_to_14 && (a[15] == 0 || a[15] == 1)) return true;  // ::, unspecified; ::1, loopback
  if ((a[0] & 0xfe) == 0xfc) return true;                     // fc00::/7, unique local
  if (a[0] == 0xfe && (a[1] & 0xc0) == 0x80) return true;      // fe80::/10, link-local
  // ::ffff:a.b.c.d, an IPv4 address in IPv6 form, which reaches that IPv4 address.
  bool mapped = a[10] == 0xff && a[11] == 0xff;
  for (std::size_t i = 0; i < 10; ++i) mapped = mapped && a[i] == 0;
  if (mapped) {
    return is_local_ipv4(static_cast<std::uint32_t>(a[12]) << 24 | static_cast<std::uint32_t>(a[13]) << 16 |
                         static_cast<std::uint32_t>(a[14]) << 8 | static_cast<std::uint32_t>(a[15]));
  }
  return false;
}

}  // namespace

bool is_local_host(std::string_view host_in) {
  const std::string host = ascii_lower(host_in);
  if (host.find(':') != std::string::npos) {
    std::array<unsigned char, 16> address{};
    // inet_pton reads the same text forms as a browser's IPv6 parser; a zone ("%eth0") it
    // refuses, as a browser does.
    if (inet_pton(AF_INET6, host.c_str(), address.data()) != 1) return true;
    return is_local_ipv6(address);
  }
  if (reads_as_ipv4(host)) {
    std::optional<std::uint32_t> address = parse_ipv4(host);
    return !address || is_local_ipv4(*address);
  }
  std::string_view name = host;
  if (name.ends_with('.')) name.remove_suffix(1);
  return name == "localhost" || name.ends_with(".localhost");
}

}  // namespace nurt::shell
