// The window group's queries, for the calling page's window or the one named by "label".
// Positions and sizes are physical pixels ({x, y}, {width, height}); monitors are
// {name, position, size, workArea: {position, size}, scaleFactor}.
//
//   get_all_windows                       -> ["main", ...]
//   scale_factor, title, theme            -> 1, "NURT", "light" | "dark"
//   inner_position, outer_position        -> {x, y}
//   inner_size, outer_size                -> {width, height}
//   is_fullscreen, is_minimized, is_maximized, is_focused, is_decorated, is_resizable,
//   is_maximizable, is_minimizable, is_closable, is_visible, is_enabled, is_always_on_top -> bool
//   current_monitor, primary_monitor      -> monitor or null
//   monitor_from_point {x, y}             -> monitor or null
//   available_monitors                    -> [monitor, ...]
//   cursor_position                       -> {x, y} on the screen
//   internal_toggle_maximize              -> null; maximises or restores a resizable,
//                                            maximizable window, and leaves others alone
#pragma once

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

CommandGroup window_group(GroupEnvironment& env);

}  // namespace nurt::shell
