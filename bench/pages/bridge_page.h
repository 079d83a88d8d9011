// The bridge benchmark page, bridge.html with the configured service host, embedded by the
// build (nurt_embed_text in bench/CMakeLists.txt) for the programs that serve it at the local
// origin: the bare engine and NURT.
#pragma once

#include <string_view>

namespace bench {

extern const std::string_view kBridgePage;

}  // namespace bench
