// Keyboard accelerators of menu items as pages write them: modifiers and one key joined by
// "+", such as "CmdOrCtrl+Shift+S", "Alt+F4" or "Ctrl+Plus". Modifier names are matched
// without regard to case; on this platform "Cmd", "CmdOrCtrl" and their long forms mean Control.
//
//   Result<Accelerator> a = parse_accelerator("CmdOrCtrl+Q");  // control, key "q"
#pragma once

#include <string>
#include <string_view>

#include "runtime/result.h"
#include "shell/backend/menu_layout.h"

namespace nurt::shell {

// Errors: kind "InvalidAccelerator", naming what is wrong.
Result<Accelerator> parse_accelerator(std::string_view text);

// The canonical form: "Ctrl+Shift+Q", "Alt+F4", "Ctrl+Plus".
std::string accelerator_text(const Accelerator& accelerator);

}  // namespace nurt::shell
