// A menu as the toolkit builds it: a snapshot of the menu resources at one moment, with
// everything the toolkit needs to draw the entries and report which one was activated.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/rules/accelerator.h"
#include "shell/commands/rules/image_resource.h"
#include "shell/commands/rules/resource_table.h"

namespace nurt::shell {

// The items whose activation the toolkit carries out itself.
enum class PredefinedItem {
  separator, copy, cut, paste, select_all, undo, redo, minimize, maximize, fullscreen, close_window, quit,
};

struct MenuEntry {
  enum class Kind { item, check, icon, submenu, predefined };
  Kind kind = Kind::item;
  ResourceId rid = 0;  // reported back when the entry is activated
  std::string text;
  bool enabled = true;
  bool checked = false;                      // check items
  std::optional<Accelerator> accelerator;    // items, check and icon items, predefined items
  std::shared_ptr<const ImageResource> icon;  // icon items; may be empty
  PredefinedItem predefined = PredefinedItem::separator;
  std::vector<MenuEntry> items;  // submenus
};

struct MenuLayout {
  std::vector<MenuEntry> items;
};

}  // namespace nurt::shell
