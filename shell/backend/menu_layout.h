// A menu as the toolkit builds it: a snapshot of the menu resources at one moment, with
// everything the toolkit needs to draw the entries and report which one was activated. The
// command rules make it (shell/commands/rules/menu_model.h) and read accelerators
// (shell/commands/rules/accelerator.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend/decoded_image.h"
#include "shell/backend/resource_id.h"

namespace nurt::shell {

// A keyboard accelerator of a menu entry.
struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  // The key by its X keysym name: "q", "5", "F5", "Return", "plus", "Page_Up", ...
  std::string key;
  bool operator==(const Accelerator&) const = default;
};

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
  // Icon items; may be empty. Shared with the image resource it was made from, never changed.
  std::shared_ptr<const DecodedImage> icon;
  PredefinedItem predefined = PredefinedItem::separator;
  std::vector<MenuEntry> items;  // submenus
};

struct MenuLayout {
  std::vector<MenuEntry> items;
};

}  // namespace nurt::shell
