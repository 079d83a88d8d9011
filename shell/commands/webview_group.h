// The webview group's queries, in physical pixels.
//
//   get_all_webviews            -> [{"label": "main", "windowLabel": "main"}, ...]
//   webview_position {label?}   -> {x, y} in its window's client area
//   webview_size {label?}       -> {width, height}
// Without a label they answer for the calling page's web view.
#pragma once

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

CommandGroup webview_group(GroupEnvironment& env);

}  // namespace nurt::shell
