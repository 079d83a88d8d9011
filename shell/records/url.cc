#include "shell/records/url.h"

#include <glib.h>

#include <cstring>

#include "shell/records/glib_error.h"

namespace nurt::shell {

Result<Url> Url::parse(std::string_view text) {
  auto url = parse_once(text);
  if (!url) return url;
  // GLib decodes escapes in the host ("%2F" becomes "/", "%20" a space) but writes the host
  // out as it is, so the written-out text can name another URL: "http://a%2Fb/" would come
  // back with the host "a". Such a URL has no text of its own and is refused.
  auto again = parse_once(url->text());
  if (!again || !(*again == *url)) return Error("UrlError", "the URL does not read the same once written out");
  return url;
}

Result<Url> Url::parse_once(std::string_view text) {
  std::string owned(text);
  for (char ch : owned) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return Error("UrlError", "white space or control character in URL");
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUri) uri =
      g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (uri == nullptr) return glib_error("UrlError", error, "invalid URL");
  // Removing dot segments can leave a path that begins with "//" in a URL without a host
  // ("data:/..//x"). No URL text can say that, since it would read as a host, and GLib
  // refuses to write such a URL out; so it is not a URL we can hold.
  const char* path = g_uri_get_path(uri);
  if (g_uri_get_host(uri) == nullptr && path[0] == '/' && path[1] == '/') {
    return Error("UrlError", "the path of a URL without a host begins with \"//\"");
  }
  // A user name cannot hold "@", so an authority holds at most one. GLib splits
  // "https://a@b@example.org/" at the first and takes "b@example.org" for the host, where a
  // browser splits at the last: the two would disagree about the host, so it is refused.
  if (const char* host = g_uri_get_host(uri); host != nullptr && std::strchr(host, '@') != nullptr) {
    return Error("UrlError", "a host cannot hold \"@\"");
  }
  Url u;
  auto str = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
  u.scheme_ = str(g_uri_get_scheme(uri));
  u.host_ = str(g_uri_get_host(uri));
  u.path_ = str(g_uri_get_path(uri));
  if (const char* user = g_uri_get_userinfo(uri)) u.user_info_ = user;
  if (int port = g_uri_get_port(uri); port >= 0) u.port_ = static_cast<std::uint16_t>(port);
  if (const char* q = g_uri_get_query(uri)) u.query_ = q;
  if (const char* f = g_uri_get_fragment(uri)) u.fragment_ = f;
  g_autofree char* whole = g_uri_to_string(uri);
  if (whole == nullptr) return Error("UrlError", "the URL cannot be written out");
  u.text_ = whole;
  return u;
}

}  // namespace nurt::shell
