// Absolute URLs, parsed strictly (RFC 3986).
//
//   Result<Url> u = Url::parse("https://example.org/account");
//   u->scheme() == "https"; u->host() == "example.org"; u->path() == "/account";
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace nurt::shell {

class Url {
 public:
  // Errors have the kind "UrlError". A relative reference is an error: there is no base.
  static Result<Url> parse(std::string_view text);

  const std::string& scheme() const { return scheme_; }  // lower case
  const std::string& host() const { return host_; }      // empty when the URL has none
  // The part before "@" in the authority, still escaped; empty but present in "http://@h/".
  const std::optional<std::string>& user_info() const { return user_info_; }
  std::optional<std::uint16_t> port() const { return port_; }
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  // The normalised text of the whole URL.
  const std::string& text() const { return text_; }

  bool operator==(const Url&) const = default;

 private:
  // One pass of GLib's parser, without the check that the result reads back the same.
  static Result<Url> parse_once(std::string_view text);

  std::string scheme_, host_, path_, text_;
  std::optional<std::uint16_t> port_;
  std::optional<std::string> user_info_, query_, fragment_;
};

}  // namespace nurt::shell
