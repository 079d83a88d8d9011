/*
 * Parses a URL with GLib's GUri after refusing any space or control byte, and copies the parts it
 * finds into a Url.
 */
#include "shell/url.h"

#include <glib.h>

namespace nurt::shell {

Result<Url> Url::parse(std::string_view text) {
  std::string owned(text);
  for (char ch : owned) {
    auto c = static_cast<unsigned char>(ch);
    // Bytes up to 0x20, and 0x7F, fail here, whatever g_uri_parse would make of them.
    if (c <= 0x20 || c == 0x7f) return Error("UrlError", "white space or control character in URL");
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUri) uri =
      g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (uri == nullptr) return Error("UrlError", error != nullptr ? error->message : "invalid URL");
  Url u;
  auto str = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
  u.scheme_ = str(g_uri_get_scheme(uri));
  u.host_ = str(g_uri_get_host(uri));
  u.path_ = str(g_uri_get_path(uri));
  // g_uri_get_port returns -1 when there is no port, and port_ is then left untouched.
  if (int port = g_uri_get_port(uri); port >= 0) u.port_ = static_cast<std::uint16_t>(port);
  if (const char* q = g_uri_get_query(uri)) u.query_ = q;
  if (const char* f = g_uri_get_fragment(uri)) u.fragment_ = f;
  g_autofree char* whole = g_uri_to_string(uri);
  // text_ holds GLib's reserialized form, not the input as given.
  u.text_ = whole;
  return u;
}

}  // namespace nurt::shell
