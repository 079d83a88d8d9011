/*
 * Defines NURT's setup hook, which ignores the application and succeeds.
 */
#include "src/lib/setup_hook.h"

namespace nurt {

Status setup_hook(shell::Application&) { return Ok{}; }

}  // namespace nurt
