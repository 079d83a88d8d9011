#include "shell/bridge/bridge_script.h"

#include <string_view>

namespace nurt::shell {

// Generated from bridge_script.js: a function expression that takes the key.
extern const std::string_view kBridgeScriptSource;

std::string init_script(const InvokeKey& key) {
  std::string script(kBridgeScriptSource);
  script += "(\"";
  script += key.text();
  script += "\");\n";
  return script;
}

}  // namespace nurt::shell
