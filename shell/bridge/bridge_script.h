// The init script every web view runs in every frame: the page side of the bridge.
#pragma once

#include <string>
#include <string_view>

#include "shell/bridge/invoke_key.h"

namespace nurt::shell {

// The script's source as the build embedded it: a function expression that takes the key.
std::string_view bridge_script_source();

// The script completed with this run's key. The key's characters need no escaping inside a
// double-quoted string (see InvokeKey).
std::string init_script(const InvokeKey& key);

}  // namespace nurt::shell
