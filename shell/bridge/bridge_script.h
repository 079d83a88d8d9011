// The init script every web view runs in every frame: the page side of the bridge.
#pragma once

#include <string>

#include "shell/bridge/invoke_key.h"

namespace nurt::shell {

// The script completed with this run's key. The key's characters need no escaping inside a
// double-quoted string (see InvokeKey).
std::string init_script(const InvokeKey& key);

}  // namespace nurt::shell
