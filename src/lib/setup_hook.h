// NURT's setup hook: what the shell runs once the window and its web view exist.
#pragma once

#include "runtime/result.h"
#include "shell/app/application.h"

namespace nurt {

// Does nothing and succeeds: NURT has nothing to set up beyond what the shell does.
Status setup_hook(shell::Application& app);

}  // namespace nurt
