#include "shell/bridge/bridge_script.h"

namespace nurt::shell {

extern const std::string_view kBridgeScriptSource;  // generated from bridge_script.js

std::string_view bridge_script_source() { return kBridgeScriptSource; }

std::string init_script(const InvokeKey& key) {
  std::string script(kBridgeScriptSource);
  script += "(\"";
  script += key.text();
  script += "\");\n";
  return script;
}

}  // namespace nurt::shell
