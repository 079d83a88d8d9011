// The URL parser. Input: the URL text.
//
// Beyond not crashing: nothing with white space or control characters gets through; the scheme
// is the input's own, in lower case; the host holds no character that would end it or white
// space (GLib decodes escapes in it); the normalised text parses back to the same URL; and GLib
// never has cause to log a critical warning (a refused argument), which is made fatal here.
#include <glib.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/records/url.h"

using nurt::fuzz::ascii_lower;
using nurt::fuzz::has_space_or_control;
using nurt::fuzz::require;
using nurt::shell::Url;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto url = Url::parse(text);
  if (!url) {
    require(url.error().kind() == "UrlError", "a rejected URL is a UrlError");
    return 0;
  }
  require(!has_space_or_control(text), "no white space or control character gets through");
  require(!url->scheme().empty(), "an accepted URL has a scheme");
  require(url->scheme() == ascii_lower(text.substr(0, text.find(':'))), "the scheme is the input's, in lower case");
  require(!has_space_or_control(url->host()) && url->host().find_first_of("/?#@") == std::string::npos,
          "the host holds nothing that would end it");
  require(!has_space_or_control(url->text()), "the normalised text has no white space or control character");

  auto again = Url::parse(url->text());
  require(again.ok(), "the normalised text parses");
  require(*again == *url, "the normalised text parses back to the same URL");
  return 0;
}
