// The menu group: menus, submenus and items as resources, shown as a window's menu bar or
// popped up, with activations sent to the page as "menu:activated" events.
//
//   new {kind, options?}           -> {rid, id}. kind: Menu, Submenu, MenuItem, Check, Icon,
//        Predefined. options: id (default: the rid as text), text (Submenu, MenuItem, Check,
//        Icon; optional for Predefined), enabled, accelerator ("CmdOrCtrl+S"), checked
//        (Check), icon (an image rid, Icon), item (Predefined: Separator, Copy, Cut, Paste,
//        SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, CloseWindow, Quit),
//        items (Menu, Submenu: item rids to hold from the start)
//   append / prepend {rid, items}, insert {rid, items, position}   -> null
//   remove {rid, item}             -> null
//   remove_at {rid, position}      -> the removed item, described
//   items {rid}                    -> [item, ...]; an item is {rid, kind, id, text?, ...}
//   get {rid, id}                  -> the item with that id, at any depth, or null
//   text / set_text, is_enabled / set_enabled, is_checked / set_checked,
//   set_accelerator {rid, accelerator: text | null}, set_icon {rid, icon: rid | null}
//   create_default                 -> {rid, id}: File, Edit, View and Window submenus
//   popup {rid, window?, at?: {x, y}}  -> null; physical pixels in the window, else at the pointer
//   set_as_window_menu {rid, window?}  -> the rid of the menu it replaces, or null
//   set_as_app_menu {rid}          -> the same, for the menu of every window without its own
//   set_as_windows_menu_for_nsapp, set_as_help_menu_for_nsapp {rid}  -> null (see the .cc)
// A menu that is shown follows every later change to it.
#pragma once

#include <string_view>

#include "shell/bridge/command_registry.h"
#include "shell/commands/backend_events.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

// Also follows `events`: an activated entry becomes a "menu:activated" event, and a window that
// is gone no longer shows its menus.
CommandGroup menu_group(GroupEnvironment& env, BackendEvents& events);

}  // namespace nurt::shell
