// A small application context for the shell core's tests: one window "main" at the local
// origin, an asset provider over a few in-memory pages that counts its setup calls, and an
// authority granting a handful of commands to local pages in "main".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/assets/testing/memory_assets.h"
#include "shell/context_record/context_record.h"

namespace nurt::shell::testing {

// Granted to local pages in window "main".
inline const std::vector<std::string> kTestGrants = {
    "plugin:app|name", "plugin:app|version", "plugin:app|identifier", "plugin:app|register_listener",
    "plugin:window|title", "plugin:tray|new",
};

struct TestContext {
  ApplicationContext context;
  MemoryAssets* assets;  // owned by `context`
};

TestContext make_test_context();

}  // namespace nurt::shell::testing
