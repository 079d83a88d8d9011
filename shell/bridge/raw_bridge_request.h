// One request to the bridge scheme as the engine handed it over, before anything is parsed:
// what the backend passes to the core and the bridge road takes in.
#pragma once

#include <optional>
#include <string_view>

namespace nurt::shell {

struct RawBridgeRequest {
  std::string_view body;
  // The `Origin` header the engine set for the sending frame; the page cannot write it.
  std::optional<std::string_view> origin;
  std::string_view window_label;
  std::string_view webview_label;
  std::string_view method;  // "POST" for the page script's requests
  std::string_view host;    // of the request's URI
  std::string_view path;    // of the request's URI, still percent-encoded
};

}  // namespace nurt::shell
