// Menus, submenus and menu items as resources of the application's table, and the changes
// pages make to them. A menu or submenu holds its items in order; one item may sit in several
// menus, but never twice in the same one, and no menu may contain itself. Nesting is bounded,
// so every walk over a menu is shallow.
//
//   auto menu = std::make_shared<MenuNode>(MenuKind::menu);
//   auto item = std::make_shared<MenuNode>(MenuKind::item);
//   Status s = insert_items(*menu, {{item}}, 0);
//   MenuLayout layout = snapshot(*menu);
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/backend/menu_layout.h"
#include "shell/commands/rules/image_resource.h"
#include "shell/commands/rules/resource_table.h"

namespace nurt::shell {

enum class MenuKind { menu, submenu, item, check, icon, predefined };

// "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined". Errors: "InvalidArguments".
Result<MenuKind> parse_menu_kind(std::string_view name);
std::string_view menu_kind_name(MenuKind kind);

// "Separator", "Copy", "Cut", "Paste", "SelectAll", "Undo", "Redo", "Minimize", "Maximize",
// "Fullscreen", "CloseWindow", "Quit". Errors: "InvalidArguments".
Result<PredefinedItem> parse_predefined_item(std::string_view name);
std::string_view predefined_text(PredefinedItem item);
std::optional<Accelerator> predefined_accelerator(PredefinedItem item);

// The longest chain of nested menus, counting the top menu and the final item.
inline constexpr std::size_t kMaxMenuDepth = 16;
// The most entries one menu may show, nested ones included, so that items shared between
// submenus cannot multiply into more widgets than a toolkit can build.
inline constexpr std::size_t kMaxMenuEntries = 4096;

class MenuNode final : public Resource, public std::enable_shared_from_this<MenuNode> {
 public:
  explicit MenuNode(MenuKind kind) : menu_kind(kind) {}
  std::string_view kind() const override;

  const MenuKind menu_kind;
  ResourceId rid = 0;  // given once the table holds it
  std::string id;      // the page's own name for it, sent with its activations
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const ImageResource> icon;
  PredefinedItem predefined = PredefinedItem::separator;

  bool holds_items() const { return menu_kind == MenuKind::menu || menu_kind == MenuKind::submenu; }
  bool has_text() const;
  bool has_enabled() const;
  bool has_accelerator() const;
  const std::vector<std::shared_ptr<MenuNode>>& items() const { return items_; }
  // Every menu that holds this one, directly or further up, and this one.
  std::vector<const MenuNode*> self_and_ancestors() const;

 private:
  friend Status insert_items(MenuNode&, std::span<const std::shared_ptr<MenuNode>>, std::size_t);
  friend Result<std::shared_ptr<MenuNode>> remove_item_at(MenuNode&, std::size_t);

  std::vector<std::shared_ptr<MenuNode>> items_;
  std::vector<std::weak_ptr<MenuNode>> parents_;  // weak: parents own their items, not back
};

// Inserts `items` at `position` of `parent`, all or none. Errors of kind "InvalidArguments"
// for a parent that holds no items, a position past the end, a top-level menu as an item, an
// item already in `parent` or given twice, a menu put into itself, too deep a nesting, or
// more entries than a menu may show.
// `parent` must be owned by a shared_ptr.
Status insert_items(MenuNode& parent, std::span<const std::shared_ptr<MenuNode>> items, std::size_t position);
// Removes the item at `position`. Errors: "InvalidArguments" when out of range.
Result<std::shared_ptr<MenuNode>> remove_item_at(MenuNode& parent, std::size_t position);
// Removes `item` from `parent`. Errors: "InvalidArguments" when `parent` does not hold it.
Result<std::shared_ptr<MenuNode>> remove_item(MenuNode& parent, const MenuNode& item);

// Depth first, `root` itself excluded; nothing when absent.
std::shared_ptr<MenuNode> find_by_id(const MenuNode& root, std::string_view id);
std::shared_ptr<MenuNode> find_by_rid(const MenuNode& root, ResourceId rid);

// {"rid", "kind", "id"} and, where the kind has them, "text", "enabled", "checked",
// "accelerator" (canonical text or null).
nlohmann::json describe(const MenuNode& node);

// What the toolkit shows for `root`'s items.
MenuLayout snapshot(const MenuNode& root);

}  // namespace nurt::shell
