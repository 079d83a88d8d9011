/*
 * Implements the menu graph of shared MenuNode resources. Its tables parse and name kinds and
 * predefined items, its edits keep each child's weak parent links in step with the parent's items,
 * and it offers lookups, a JSON description of one node and a snapshot into MenuLayout for the
 * toolkit. A node may sit under several parents, so insert_items first refuses cycles, then
 * measures depth and entry count from each top menu above and undoes the insert when a limit is
 * passed. Removal drops the parent link as well as the item.
 */
#include "shell/commands/rules/menu_model.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "shell/commands/rules/accelerator.h"

namespace nurt::shell {
namespace {

// The names pages use; parse_menu_kind and menu_kind_name both scan this table in order.
constexpr std::array<std::pair<std::string_view, MenuKind>, 6> kKinds = {{
    {"Menu", MenuKind::menu}, {"Submenu", MenuKind::submenu}, {"MenuItem", MenuKind::item},
    {"Check", MenuKind::check}, {"Icon", MenuKind::icon}, {"Predefined", MenuKind::predefined},
}};

struct Predefined {
  std::string_view name;
  PredefinedItem item;
  std::string_view text;
  std::string_view accelerator;  // empty for none
};

// Fixed text and shortcut for each predefined item; the separator has neither, and describe
// reports the name from here.
constexpr std::array<Predefined, 12> kPredefined = {{
    {"Separator", PredefinedItem::separator, "", ""},
    {"Copy", PredefinedItem::copy, "Copy", "Ctrl+C"},
    {"Cut", PredefinedItem::cut, "Cut", "Ctrl+X"},
    {"Paste", PredefinedItem::paste, "Paste", "Ctrl+V"},
    {"SelectAll", PredefinedItem::select_all, "Select All", "Ctrl+A"},
    {"Undo", PredefinedItem::undo, "Undo", "Ctrl+Z"},
    {"Redo", PredefinedItem::redo, "Redo", "Ctrl+Shift+Z"},
    {"Minimize", PredefinedItem::minimize, "Minimize", ""},
    {"Maximize", PredefinedItem::maximize, "Maximize", ""},
    {"Fullscreen", PredefinedItem::fullscreen, "Toggle Full Screen", "F11"},
    {"CloseWindow", PredefinedItem::close_window, "Close Window", "Ctrl+W"},
    {"Quit", PredefinedItem::quit, "Quit", "Ctrl+Q"},
}};

// Falls back to the separator row for an item not in the table, giving empty text and no
// accelerator.
const Predefined& predefined_entry(PredefinedItem item) {
  for (const Predefined& p : kPredefined)
    if (p.item == item) return p;
  return kPredefined[0];
}

Error invalid(std::string message) { return Error("InvalidArguments", std::move(message)); }

// For example "submenu 12": the node's kind() text and its rid, used in the error messages.
std::string name_of(const MenuNode& node) { return std::string(node.kind()) + " " + std::to_string(node.rid); }

// The longest chain below `node`, `node` counted: 1 for an item.
std::size_t height(const MenuNode& node, std::map<const MenuNode*, std::size_t>& memo) {
  if (auto it = memo.find(&node); it != memo.end()) return it->second;
  std::size_t h = 1;
  // Memoized by node address, so a node shared by several parents is measured once; a submenu
  // holding one item has height 2.
  for (const auto& item : node.items()) h = std::max(h, 1 + height(*item, memo));
  memo[&node] = h;
  return h;
}

// The entries a menu shows, its nested ones included, counted as often as they appear; the
// count stops growing past the limit.
std::size_t entry_count(const MenuNode& node, std::map<const MenuNode*, std::size_t>& memo) {
  if (auto it = memo.find(&node); it != memo.end()) return it->second;
  std::size_t n = 0;
  // Each child counts once plus its own entries: a submenu with 2 items, placed twice under a
  // menu, gives 2 * (1 + 2) = 6. Capping at kMaxMenuEntries + 1 stops shared subtrees, which
  // multiply, from overflowing the count, while the result still exceeds the limit.
  for (const auto& item : node.items()) n = std::min(n + 1 + entry_count(*item, memo), kMaxMenuEntries + 1);
  memo[&node] = n;
  return n;
}

}  // namespace

Result<MenuKind> parse_menu_kind(std::string_view name) {
  for (const auto& [text, kind] : kKinds)
    if (text == name) return kind;
  return invalid("field \"kind\" must be one of Menu, Submenu, MenuItem, Check, Icon, Predefined");
}

std::string_view menu_kind_name(MenuKind kind) {
  for (const auto& [text, k] : kKinds)
    if (k == kind) return text;
  return {};
}

Result<PredefinedItem> parse_predefined_item(std::string_view name) {
  for (const Predefined& p : kPredefined)
    if (p.name == name) return p.item;
  return invalid(
      "field \"options.item\" must be one of Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, "
      "Fullscreen, CloseWindow, Quit");
}

std::string_view predefined_text(PredefinedItem item) { return predefined_entry(item).text; }

std::optional<Accelerator> predefined_accelerator(PredefinedItem item) {
  std::string_view text = predefined_entry(item).accelerator;
  if (text.empty()) return std::nullopt;
  Result<Accelerator> a = parse_accelerator(text);
  // A table text that fails to parse yields no accelerator rather than an error.
  return a ? std::optional<Accelerator>(*a) : std::nullopt;
}

std::string_view MenuNode::kind() const {
  switch (menu_kind) {
    case MenuKind::menu: return "menu";
    case MenuKind::submenu: return "submenu";
    case MenuKind::item: return "menu item";
    case MenuKind::check: return "check menu item";
    case MenuKind::icon: return "icon menu item";
    case MenuKind::predefined: return "predefined menu item";
  }
  return "menu item";
}

bool MenuNode::has_text() const {
  // Menus and separators carry no text; every other kind does.
  return menu_kind != MenuKind::menu && !(menu_kind == MenuKind::predefined && predefined == PredefinedItem::separator);
}

bool MenuNode::has_enabled() const { return menu_kind != MenuKind::menu && menu_kind != MenuKind::predefined; }

bool MenuNode::has_accelerator() const {
  return menu_kind == MenuKind::item || menu_kind == MenuKind::check || menu_kind == MenuKind::icon;
}

// Breadth-first walk over the weak parent links, starting with the node itself; the seen set lists
// a node reached by two paths only once, and expired parents are skipped.
std::vector<const MenuNode*> MenuNode::self_and_ancestors() const {
  std::vector<const MenuNode*> out{this};
  std::set<const MenuNode*> seen{this};
  for (std::size_t i = 0; i < out.size(); ++i) {
    for (const std::weak_ptr<MenuNode>& weak : out[i]->parents_) {
      std::shared_ptr<MenuNode> parent = weak.lock();
      if (parent && seen.insert(parent.get()).second) out.push_back(parent.get());
    }
  }
  return out;
}

Status insert_items(MenuNode& parent, std::span<const std::shared_ptr<MenuNode>> items, std::size_t position) {
  if (!parent.holds_items()) return invalid(name_of(parent) + " holds no items");
  if (position > parent.items_.size())
    return invalid("position " + std::to_string(position) + " is past the end of " + name_of(parent) + ", which holds " +
                   std::to_string(parent.items_.size()) + " items");
  // Computed before the insert, so it holds the parent and everything above it, which is where a
  // new item could close a cycle and where the limits must be measured again.
  std::vector<const MenuNode*> above = parent.self_and_ancestors();
  std::set<const MenuNode*> given;
  for (const auto& item : items) {
    // These checks run before anything changes, so a refused call leaves parent untouched.
    if (item->menu_kind == MenuKind::menu) return invalid(name_of(*item) + " is a menu and cannot be an item");
    if (!given.insert(item.get()).second) return invalid(name_of(*item) + " is given twice");
    if (std::any_of(parent.items_.begin(), parent.items_.end(), [&](const auto& have) { return have == item; }))
      return invalid(name_of(*item) + " is already in " + name_of(parent));
    // An item that is the parent or one of its ancestors would make the graph cyclic; an item held
    // elsewhere lower down is allowed and becomes shared.
    if (std::find(above.begin(), above.end(), item.get()) != above.end())
      return invalid(name_of(*item) + " cannot go into " + name_of(parent) + ", which it holds");
  }

  // Tried, then measured from every top menu above, and taken back when too deep or too large:
  // no cycle can exist by now, so the walks end.
  std::shared_ptr<MenuNode> self = parent.shared_from_this();
  auto at = parent.items_.begin() + static_cast<std::ptrdiff_t>(position);
  parent.items_.insert(at, items.begin(), items.end());
  std::map<const MenuNode*, std::size_t> heights, sizes;
  std::optional<Error> refused;
  for (const MenuNode* node : above) {
    // Only nodes with no live parent are measured, since limits apply to whole menus; the memo
    // maps can be shared across them because a node's values do not depend on where the walk
    // began.
    bool top = std::none_of(node->parents_.begin(), node->parents_.end(), [](const auto& w) { return !w.expired(); });
    if (!top) continue;
    if (height(*node, heights) > kMaxMenuDepth) {
      refused = invalid("menus may nest at most " + std::to_string(kMaxMenuDepth) + " deep");
      break;
    }
    if (entry_count(*node, sizes) > kMaxMenuEntries) {
      refused = invalid("a menu may show at most " + std::to_string(kMaxMenuEntries) + " entries");
      break;
    }
  }
  if (refused) {
    // Removes exactly the inserted range, which starts at position and spans items.size() entries.
    auto first = parent.items_.begin() + static_cast<std::ptrdiff_t>(position);
    parent.items_.erase(first, first + static_cast<std::ptrdiff_t>(items.size()));
    return std::move(*refused);
  }
  // Parent links are added only once the insert stands, so a refusal needs no cleanup of them.
  for (const auto& item : items) item->parents_.push_back(self);
  return Ok{};
}

Result<std::shared_ptr<MenuNode>> remove_item_at(MenuNode& parent, std::size_t position) {
  if (!parent.holds_items()) return invalid(name_of(parent) + " holds no items");
  if (position >= parent.items_.size())
    return invalid("position " + std::to_string(position) + " is out of range: " + name_of(parent) + " holds " +
                   std::to_string(parent.items_.size()) + " items");
  std::shared_ptr<MenuNode> item = parent.items_[position];
  parent.items_.erase(parent.items_.begin() + static_cast<std::ptrdiff_t>(position));
  // Drops the link to this parent along with any expired links; insert_items refuses an item
  // already in the parent, so one removal covers it.
  std::erase_if(item->parents_, [&](const std::weak_ptr<MenuNode>& weak) {
    std::shared_ptr<MenuNode> p = weak.lock();
    return !p || p.get() == &parent;
  });
  return item;
}

Result<std::shared_ptr<MenuNode>> remove_item(MenuNode& parent, const MenuNode& item) {
  if (!parent.holds_items()) return invalid(name_of(parent) + " holds no items");
  const auto& items = parent.items();
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& have) { return have.get() == &item; });
  if (it == items.end()) return invalid(name_of(item) + " is not in " + name_of(parent));
  // Matches by address, not by id or rid.
  return remove_item_at(parent, static_cast<std::size_t>(it - items.begin()));
}

// Depth-first, in item order, returning the first match; root itself is never compared.
std::shared_ptr<MenuNode> find_by_id(const MenuNode& root, std::string_view id) {
  for (const auto& item : root.items()) {
    if (item->id == id) return item;
    if (auto found = find_by_id(*item, id)) return found;
  }
  return nullptr;
}

std::shared_ptr<MenuNode> find_by_rid(const MenuNode& root, ResourceId rid) {
  for (const auto& item : root.items()) {
    if (item->rid == rid) return item;
    if (auto found = find_by_rid(*item, rid)) return found;
  }
  return nullptr;
}

nlohmann::json describe(const MenuNode& node) {
  // Fields follow the kind: text, enabled, checked, accelerator and item appear only where the
  // kind has them, and an item without an accelerator reports null.
  nlohmann::json out = {{"rid", node.rid}, {"kind", menu_kind_name(node.menu_kind)}, {"id", node.id}};
  if (node.has_text()) out["text"] = node.text;
  if (node.has_enabled()) out["enabled"] = node.enabled;
  if (node.menu_kind == MenuKind::check) out["checked"] = node.checked;
  if (node.has_accelerator())
    out["accelerator"] = node.accelerator ? nlohmann::json(accelerator_text(*node.accelerator)) : nlohmann::json(nullptr);
  if (node.menu_kind == MenuKind::predefined) {
    for (const Predefined& p : kPredefined)
      if (p.item == node.predefined) out["item"] = p.name;
  }
  return out;
}

// Copies the nodes' current values and recurses into anything that holds items, so later edits to
// the nodes do not change the layout.
MenuLayout snapshot(const MenuNode& root) {
  MenuLayout layout;
  for (const auto& item : root.items()) {
    MenuEntry e;
    switch (item->menu_kind) {
      case MenuKind::submenu: e.kind = MenuEntry::Kind::submenu; break;
      case MenuKind::check: e.kind = MenuEntry::Kind::check; break;
      case MenuKind::icon: e.kind = MenuEntry::Kind::icon; break;
      case MenuKind::predefined: e.kind = MenuEntry::Kind::predefined; break;
      case MenuKind::menu:  // never an item
      case MenuKind::item: e.kind = MenuEntry::Kind::item; break;
    }
    e.rid = item->rid;
    e.text = item->text;
    e.enabled = item->enabled;
    e.checked = item->checked;
    e.accelerator = item->accelerator;
    // The entry shares the resource's pixels and keeps the resource alive while it does.
    if (item->icon) e.icon = std::shared_ptr<const DecodedImage>(item->icon, &item->icon->image());
    e.predefined = item->predefined;
    if (item->holds_items()) e.items = snapshot(*item).items;
    layout.items.push_back(std::move(e));
  }
  return layout;
}

}  // namespace nurt::shell
