/*
 * Registers the "menu" group, which builds trees of MenuNode resources in the resource table,
 * edits them, and shows top-level menus as window or application menu bars, or as popups.
 * env.state.menus records the menu each window has of its own, the application menu that windows
 * without one fall back to, and the last popup per window. Each edit calls refresh, which re-sends
 * a snapshot to every window whose shown bar contains the changed node. Backend events keep this
 * state current: an activation finds the entry in the window's bar or popup, flips a check item
 * and emits "menu:activated", and a destroyed window's placements are dropped. Handlers finish
 * reading their payload before they look up any resource.
 */
#include "shell/commands/menu_group.h"

#include <algorithm>

#include "shell/commands/event_group.h"
#include "shell/commands/group_support.h"
#include "shell/commands/rules/accelerator.h"
#include "shell/commands/rules/menu_model.h"

namespace nurt::shell {
namespace {

using nlohmann::json;
using Node = std::shared_ptr<MenuNode>;

// Positions within the window, generous beyond any screen.
constexpr double kMaxPopupCoordinate = 1e6;

// Gives "<kind> <rid>" for error messages, which therefore rely on rid having been set by keep.
std::string name_of(const MenuNode& node) { return std::string(node.kind()) + " " + std::to_string(node.rid); }

Error not_for(std::string_view field, const MenuNode& node, std::string_view what) {
  return Error("InvalidArguments", "field \"" + std::string(field) + "\": " + name_of(node) + " " + std::string(what));
}

// A failed lookup, whether from an unknown id or a resource that is not a MenuNode, is reported
// against `field`.
Result<Node> lookup(GroupEnvironment& env, ResourceId rid, std::string_view field) {
  Result<Node> node = env.state.resources.get<MenuNode>(rid);
  if (!node) return about_field(field, node.error());
  return node;
}

// Ids are resolved in order, and the first one that fails ends the lookup with its error. Nothing
// is inserted here.
Result<std::vector<Node>> lookup_all(GroupEnvironment& env, const std::vector<ResourceId>& rids, std::string_view field) {
  std::vector<Node> nodes;
  nodes.reserve(rids.size());
  for (ResourceId rid : rids) {
    Result<Node> node = lookup(env, rid, field);
    if (!node) return std::move(node).error();
    nodes.push_back(std::move(node).value());
  }
  return nodes;
}

// The menu bar window `label` shows: its own menu, else the application's.
Node shown_menu(GroupEnvironment& env, std::string_view label) {
  // Returns null when the window has no menu of its own and no application menu is set.
  MenuPlacement& placement = env.state.menus;
  if (auto it = placement.window_menus.find(label); it != placement.window_menus.end()) return it->second;
  return placement.app_menu;
}

Status show(GroupEnvironment& env, std::string_view label, const Node& menu) {
  // A null menu clears the window's bar. Otherwise the backend receives a snapshot taken at this
  // moment, not the live tree.
  if (!menu) return env.backend.set_window_menu(label, nullptr);
  MenuLayout layout = snapshot(*menu);
  return env.backend.set_window_menu(label, &layout);
}

// Shows again every menu bar in which `changed` appears, so a shown menu follows its changes.
void refresh(GroupEnvironment& env, const MenuNode& changed) {
  // A window is re-shown only when its shown root is the changed node or one of its ancestors.
  // Popups are not re-sent, and failures to show are ignored.
  std::vector<const MenuNode*> above = changed.self_and_ancestors();
  for (const std::string& label : env.window_labels) {
    Node shown = shown_menu(env, label);
    if (shown && std::find(above.begin(), above.end(), shown.get()) != above.end()) (void)show(env, label, shown);
  }
}

// The node's own rid field is set from the table so that later messages, answers and activations
// can name it.
Result<ResourceId> keep(GroupEnvironment& env, const Node& node) {
  Result<ResourceId> rid = env.state.resources.add(node);
  if (!rid) return std::move(rid).error();
  node->rid = *rid;
  return rid;
}

json rid_or_null(const Node& node) { return node ? json(node->rid) : json(nullptr); }

// ---- new and create_default ----

Result<json> make(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  std::string kind_name = in.string("kind");
  std::optional<PayloadReader> given = in.object("options", false);
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<MenuKind> kind = parse_menu_kind(kind_name);
  if (!kind) return std::move(kind).error();

  const json none = json::object();
  // A missing options object is read as an empty one, so kinds that require text still fail at
  // o.string.
  PayloadReader o = given ? std::move(*given) : PayloadReader(none, "options");
  std::optional<std::string> id = o.optional_string("id");
  // An empty id is refused, whereas an absent id is later replaced by the resource id written as a
  // decimal string.
  if (id && id->empty()) o.fault("id", "must not be empty");
  std::string text;
  std::optional<bool> enabled, checked;
  std::optional<std::string> accelerator, predefined;
  std::optional<ResourceId> icon;
  std::vector<ResourceId> item_rids;
  const MenuKind k = *kind;
  if (k == MenuKind::submenu || k == MenuKind::item || k == MenuKind::check || k == MenuKind::icon) {
    text = o.string("text");
    enabled = o.optional_boolean("enabled");
  }
  if (k == MenuKind::item || k == MenuKind::check || k == MenuKind::icon) accelerator = o.optional_string("accelerator");
  if (k == MenuKind::check) checked = o.optional_boolean("checked");
  if (k == MenuKind::icon) icon = o.optional_resource_id("icon");
  if (k == MenuKind::predefined) {
    predefined = o.string("item");
    // For a predefined entry, text is optional; if none is given, predefined_text supplies it
    // below.
    if (std::optional<std::string> t = o.optional_string("text")) text = *t;
  }
  // Items are read only when the field is present, so a menu or submenu may be created empty.
  if ((k == MenuKind::menu || k == MenuKind::submenu) && o.any("items") != nullptr) {
    item_rids = o.resource_ids("items", kMaxMenuEntries);
  }
  if (Status s = o.finish(); !s) return std::move(s).error();

  auto node = std::make_shared<MenuNode>(k);
  node->text = std::move(text);
  node->enabled = enabled.value_or(true);
  node->checked = checked.value_or(false);
  if (accelerator) {
    Result<Accelerator> a = parse_accelerator(*accelerator);
    if (!a) return about_field("options.accelerator", a.error());
    node->accelerator = std::move(a).value();
  }
  if (predefined) {
    Result<PredefinedItem> p = parse_predefined_item(*predefined);
    if (!p) return std::move(p).error();
    node->predefined = *p;
    // The accelerator is not read for predefined entries, so the predefined accelerator is the
    // only one such an entry gets.
    if (node->text.empty()) node->text = std::string(predefined_text(*p));
    node->accelerator = predefined_accelerator(*p);
  }
  if (icon) {
    Result<std::shared_ptr<ImageResource>> image = env.state.resources.get<ImageResource>(*icon);
    if (!image) return about_field("options.icon", image.error());
    node->icon = std::move(image).value();
  }
  // Items are resolved before the node is stored, so an unknown item id leaves nothing in the
  // table.
  Result<std::vector<Node>> items = lookup_all(env, item_rids, "options.items");
  if (!items) return std::move(items).error();

  // The node is stored before the insertion because its default id is derived from the resource id
  // it receives here.
  Result<ResourceId> rid = keep(env, node);
  if (!rid) return std::move(rid).error();
  node->id = id ? std::move(*id) : std::to_string(*rid);
  // With no items the insertion is skipped. Otherwise the items go in at position 0 of the
  // still-empty node, and a refusal closes the freshly added resource.
  if (Status s = items->empty() ? Status(Ok{}) : insert_items(*node, *items, 0); !s) {
    // The id is spent, but nothing else is left behind.
    (void)env.state.resources.close(*rid);
    return about_field("options.items", s.error());
  }
  return json{{"rid", node->rid}, {"id", node->id}};
}

// Builds one menu with File, Edit, View and Window submenus of predefined entries, which makes 1 +
// 4 + 15 = 20 resources in total. Every resource added is recorded in `made`, so a failure at any
// step closes all of them.
Result<json> create_default(GroupEnvironment& env, const json& payload, InvokeContext&) {
  if (Status s = no_arguments(payload); !s) return std::move(s).error();
  using P = PredefinedItem;
  struct Section {
    std::string_view text;
    std::vector<P> items;
  };
  const Section sections[] = {
      {"File", {P::close_window, P::quit}},
      {"Edit", {P::undo, P::redo, P::separator, P::cut, P::copy, P::paste, P::separator, P::select_all}},
      {"View", {P::fullscreen}},
      {"Window", {P::minimize, P::maximize, P::separator, P::close_window}},
  };
  std::vector<ResourceId> made;
  // Stores a node, records its rid for rollback, and gives it the rid as its id.
  auto add = [&](Node node) -> Result<Node> {
    Result<ResourceId> rid = keep(env, node);
    if (!rid) return std::move(rid).error();
    made.push_back(*rid);
    node->id = std::to_string(*rid);
    return node;
  };
  auto build = [&]() -> Result<Node> {
    Result<Node> menu = add(std::make_shared<MenuNode>(MenuKind::menu));
    if (!menu) return menu;
    for (const Section& section : sections) {
      Result<Node> submenu = add(std::make_shared<MenuNode>(MenuKind::submenu));
      if (!submenu) return submenu;
      (*submenu)->text = std::string(section.text);
      std::vector<Node> entries;
      for (P p : section.items) {
        Result<Node> entry = add(std::make_shared<MenuNode>(MenuKind::predefined));
        if (!entry) return entry;
        (*entry)->predefined = p;
        (*entry)->text = std::string(predefined_text(p));
        (*entry)->accelerator = predefined_accelerator(p);
        entries.push_back(*entry);
      }
      if (Status s = insert_items(**submenu, entries, 0); !s) return std::move(s).error();
      std::vector<Node> one{*submenu};
      // Each submenu is appended at the current end, so the sections keep the order in which they
      // are listed.
      if (Status s = insert_items(**menu, one, (*menu)->items().size()); !s) return std::move(s).error();
    }
    return menu;
  };
  Result<Node> menu = build();
  if (!menu) {
    for (ResourceId rid : made) (void)env.state.resources.close(rid);
    return std::move(menu).error();
  }
  return json{{"rid", (*menu)->rid}, {"id", (*menu)->id}};
}

// ---- the items of a menu ----

template <class Position>
CommandHandler inserting(GroupEnvironment& env, Position position_of) {
  // position_of reads the command's own position field, or yields none to mean the end. For a node
  // holding 3 items, position 3 appends, while position 4 is refused before anything changes. For
  // a node that holds no items, insert_items makes the refusal, and it is reported under "rid".
  return [&env, position_of](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    ResourceId rid = in.resource_id("rid");
    std::vector<ResourceId> item_rids = in.resource_ids("items", kMaxMenuEntries);
    std::optional<std::uint64_t> position = position_of(in);
    if (Status s = in.finish(); !s) return std::move(s).error();
    Result<Node> node = lookup(env, rid, "rid");
    if (!node) return std::move(node).error();
    Result<std::vector<Node>> items = lookup_all(env, item_rids, "items");
    if (!items) return std::move(items).error();
    std::size_t at = position ? static_cast<std::size_t>(*position) : (*node)->items().size();
    if ((*node)->holds_items() && at > (*node)->items().size()) {
      return Error("InvalidArguments", "field \"position\": " + std::to_string(at) + " is past the end of " +
                                           name_of(**node) + ", which holds " +
                                           std::to_string((*node)->items().size()) + " items");
    }
    if (Status s = insert_items(**node, *items, at); !s) {
      return about_field((*node)->holds_items() ? "items" : "rid", s.error());
    }
    refresh(env, **node);
    return json(nullptr);
  };
}

// The item is removed by identity rather than by position. An item that is not in the node is
// reported under "item".
Result<json> remove(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  ResourceId item_rid = in.resource_id("item");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> node = lookup(env, rid, "rid");
  if (!node) return std::move(node).error();
  Result<Node> item = lookup(env, item_rid, "item");
  if (!item) return std::move(item).error();
  if (Result<Node> removed = remove_item(**node, **item); !removed) return about_field("item", removed.error());
  refresh(env, **node);
  return json(nullptr);
}

Result<json> remove_at(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  // Positions above kMaxMenuEntries are refused while reading. A position past the node's current
  // end is refused by remove_item_at and reported under "position".
  std::uint64_t position = in.unsigned_integer("position", 0, kMaxMenuEntries);
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> node = lookup(env, rid, "rid");
  if (!node) return std::move(node).error();
  Result<Node> removed = remove_item_at(**node, static_cast<std::size_t>(position));
  if (!removed) return about_field("position", removed.error());
  refresh(env, **node);
  // The answer describes the entry that was removed.
  return describe(**removed);
}

// A command about the one menu node {rid, ...}: `body` reads its other fields from `in`
// before `in` is finished, then acts on the node.
template <class Body>
CommandHandler on_node(GroupEnvironment& env, Body body) {
  // body runs before finish so that it can read its own fields. The callable it returns acts only
  // after the node lookup succeeds.
  return [&env, body](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    ResourceId rid = in.resource_id("rid");
    auto act = body(in);
    if (Status s = in.finish(); !s) return std::move(s).error();
    Result<Node> node = lookup(env, rid, "rid");
    if (!node) return std::move(node).error();
    return act(env, *node);
  };
}

// Each child is described in its current order.
Result<json> items(GroupEnvironment&, const Node& node) {
  if (!node->holds_items()) return not_for("rid", *node, "holds no items");
  json out = json::array();
  for (const Node& item : node->items()) out.push_back(describe(*item));
  return out;
}

// ---- where a menu is shown ----

// The menu a page wants shown as a bar: a top-level menu.
Result<Node> bar_menu(GroupEnvironment& env, ResourceId rid) {
  Result<Node> node = lookup(env, rid, "rid");
  if (!node) return node;
  if ((*node)->menu_kind != MenuKind::menu) return not_for("rid", **node, "is not a menu");
  return node;
}

// The order of steps means that a failed show leaves the recorded placement unchanged: the menu
// kind is checked first, then the window's existence, then the menu is shown, and only then is it
// recorded.
Result<json> set_as_window_menu(GroupEnvironment& env, const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  std::string label = window_label(in, call, "window");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> menu = bar_menu(env, rid);
  if (!menu) return std::move(menu).error();
  if (!env.backend.window_state(label)) return window_not_found(label);
  if (Status s = show(env, label, *menu); !s) return std::move(s).error();
  auto& own = env.state.menus.window_menus;
  // The answer is the window's previous own menu, which is null if the window was showing the
  // application menu.
  Node previous = own.contains(label) ? own.find(label)->second : nullptr;
  own.insert_or_assign(label, *menu);
  return rid_or_null(previous);
}

Result<json> set_as_app_menu(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> menu = bar_menu(env, rid);
  if (!menu) return std::move(menu).error();
  MenuPlacement& placement = env.state.menus;
  // Windows with a menu of their own keep it, and only the others are re-shown with the new
  // application menu.
  Node previous = std::exchange(placement.app_menu, *menu);
  // GTK has no menu of the application apart from its windows: every window without a menu
  // of its own shows this one.
  for (const std::string& label : env.window_labels) {
    if (!placement.window_menus.contains(label)) (void)show(env, label, *menu);
  }
  return rid_or_null(previous);
}

Result<json> popup(GroupEnvironment& env, const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  std::string label = window_label(in, call, "window");
  std::optional<PhysicalPosition> at;
  if (std::optional<PayloadReader> point = in.object("at", false)) {
    double x = point->number("x", -kMaxPopupCoordinate, kMaxPopupCoordinate);
    double y = point->number("y", -kMaxPopupCoordinate, kMaxPopupCoordinate);
    in.adopt(*point);
    // Coordinates are truncated toward zero, so 10.7 gives 10 and -3.5 gives -3.
    at = PhysicalPosition{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  }
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> menu = lookup(env, rid, "rid");
  if (!menu) return std::move(menu).error();
  if (!(*menu)->holds_items()) return not_for("rid", **menu, "is neither a menu nor a submenu");
  if (!env.backend.window_state(label)) return window_not_found(label);
  MenuLayout layout = snapshot(**menu);
  if (Status s = env.backend.popup_menu(label, layout, at); !s) return std::move(s).error();
  // Only the latest popup of each window is remembered, and menu_activated uses it to find entries
  // that are not in the bar.
  env.state.menus.popups.insert_or_assign(label, *menu);
  return json(nullptr);
}

// The application menu of another platform has a "Windows" and a "Help" submenu, which that
// platform fills by itself. GTK has neither, and a submenu shown in a window's menu bar is
// already shown wherever the page put it, so both commands check their submenu and answer
// success without doing anything.
Result<json> nsapp_submenu(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  ResourceId rid = in.resource_id("rid");
  if (Status s = in.finish(); !s) return std::move(s).error();
  Result<Node> node = lookup(env, rid, "rid");
  if (!node) return std::move(node).error();
  if ((*node)->menu_kind != MenuKind::submenu) return not_for("rid", **node, "is not a submenu");
  return json(nullptr);
}

// The user activated entry `rid` of a menu over window `window_label`.
void menu_activated(GroupEnvironment& env, std::string_view window_label, ResourceId rid) {
  MenuPlacement& placement = env.state.menus;
  Node found;
  for (const Node& root : {shown_menu(env, window_label),
                           placement.popups.contains(window_label) ? placement.popups.find(window_label)->second : nullptr}) {
    if (root && (found = find_by_rid(*root, rid))) break;
  }
  if (!found) return;
  json payload = {{"id", found->id}, {"rid", rid}};
  // The check flip happens before refresh, so bars that show the item are re-sent with the new
  // state, and the event carries it too.
  if (found->menu_kind == MenuKind::check) {
    // The toolkit has flipped its own check mark; the model follows, and so does every other
    // place the item is shown.
    found->checked = !found->checked;
    payload["checked"] = found->checked;
    refresh(env, *found);
  }
  emit_event(env, "menu:activated", EventTarget::window(std::string(window_label)), payload);
}

// Window `label` is gone: its menus are no longer shown.
void forget_window_menus(GroupEnvironment& env, std::string_view label) {
  MenuPlacement& placement = env.state.menus;
  if (auto it = placement.window_menus.find(label); it != placement.window_menus.end()) placement.window_menus.erase(it);
  if (auto it = placement.popups.find(label); it != placement.popups.end()) placement.popups.erase(it);
}

}  // namespace

// The handlers and event callbacks hold `environment` by reference, so it must outlive the group.
// The events are registered under the group's name.
CommandGroup menu_group(GroupEnvironment& environment, BackendEvents& events) {
  CommandGroup group{"menu"};
  group.add("new", with_environment(environment, make));
  group.add("create_default", with_environment(environment, create_default));
  // Append gives no position, so insertion goes at the end; prepend always gives 0.
  group.add("append", inserting(environment, [](PayloadReader&) { return std::optional<std::uint64_t>(); }));
  group.add("prepend", inserting(environment, [](PayloadReader&) { return std::optional<std::uint64_t>(0); }));
  group.add("insert", inserting(environment, [](PayloadReader& in) {
    return std::optional<std::uint64_t>(in.unsigned_integer("position", 0, kMaxMenuEntries));
  }));
  group.add("remove", with_environment(environment, remove));
  group.add("remove_at", with_environment(environment, remove_at));
  group.add("items", on_node(environment, [](PayloadReader&) { return items; }));
  // The search starts from the given node, and the answer is null when no entry has that id.
  group.add("get", on_node(environment, [](PayloadReader& in) {
    std::string id = in.string("id");
    return [id](GroupEnvironment&, const Node& node) -> Result<json> {
      if (!node->holds_items()) return not_for("rid", *node, "holds no items");
      Node found = find_by_id(*node, id);
      return found ? describe(*found) : json(nullptr);
    };
  }));

  group.add("text", on_node(environment, [](PayloadReader&) {
    return [](GroupEnvironment&, const Node& node) -> Result<json> {
      if (!node->has_text()) return not_for("rid", *node, "has no text");
      return json(node->text);
    };
  }));
  group.add("set_text", on_node(environment, [](PayloadReader& in) {
    std::string text = in.string("text");
    return [text](GroupEnvironment& env, const Node& node) -> Result<json> {
      if (!node->has_text()) return not_for("rid", *node, "has no text");
      node->text = text;
      refresh(env, *node);
      return json(nullptr);
    };
  }));
  group.add("is_enabled", on_node(environment, [](PayloadReader&) {
    return [](GroupEnvironment&, const Node& node) -> Result<json> {
      if (!node->has_enabled()) return not_for("rid", *node, "cannot be enabled or disabled");
      return json(node->enabled);
    };
  }));
  group.add("set_enabled", on_node(environment, [](PayloadReader& in) {
    bool enabled = in.boolean("enabled");
    return [enabled](GroupEnvironment& env, const Node& node) -> Result<json> {
      if (!node->has_enabled()) return not_for("rid", *node, "cannot be enabled or disabled");
      node->enabled = enabled;
      refresh(env, *node);
      return json(nullptr);
    };
  }));
  group.add("is_checked", on_node(environment, [](PayloadReader&) {
    return [](GroupEnvironment&, const Node& node) -> Result<json> {
      if (node->menu_kind != MenuKind::check) return not_for("rid", *node, "is not a check menu item");
      return json(node->checked);
    };
  }));
  group.add("set_checked", on_node(environment, [](PayloadReader& in) {
    bool checked = in.boolean("checked");
    return [checked](GroupEnvironment& env, const Node& node) -> Result<json> {
      if (node->menu_kind != MenuKind::check) return not_for("rid", *node, "is not a check menu item");
      node->checked = checked;
      refresh(env, *node);
      return json(nullptr);
    };
  }));
  group.add("set_accelerator", on_node(environment, [](PayloadReader& in) {
    // The field must be present, but an explicit null is allowed and removes the accelerator. A
    // missing field is therefore refused rather than treated as a removal.
    if (in.any("accelerator") == nullptr) in.fault("accelerator", "is missing (null removes it)");
    std::optional<std::string> text = in.optional_string("accelerator");
    return [text](GroupEnvironment& env, const Node& node) -> Result<json> {
      // The kind check and parsing happen after the lookup, so a bad accelerator string leaves the
      // node unchanged.
      if (!node->has_accelerator()) return not_for("rid", *node, "takes no accelerator");
      std::optional<Accelerator> accelerator;
      if (text) {
        Result<Accelerator> parsed = parse_accelerator(*text);
        if (!parsed) return about_field("accelerator", parsed.error());
        accelerator = std::move(parsed).value();
      }
      node->accelerator = std::move(accelerator);
      refresh(env, *node);
      return json(nullptr);
    };
  }));
  group.add("set_icon", on_node(environment, [](PayloadReader& in) {
    // As with accelerators, a missing field is refused, while an explicit null removes the icon.
    if (in.any("icon") == nullptr) in.fault("icon", "is missing (null removes it)");
    std::optional<ResourceId> icon = in.optional_resource_id("icon");
    return [icon](GroupEnvironment& env, const Node& node) -> Result<json> {
      if (node->menu_kind != MenuKind::icon) return not_for("rid", *node, "is not an icon menu item");
      std::shared_ptr<ImageResource> image;
      if (icon) {
        Result<std::shared_ptr<ImageResource>> found = env.state.resources.get<ImageResource>(*icon);
        if (!found) return about_field("icon", found.error());
        image = std::move(found).value();
      }
      node->icon = std::move(image);
      refresh(env, *node);
      return json(nullptr);
    };
  }));

  group.add("popup", with_environment(environment, popup));
  group.add("set_as_window_menu", with_environment(environment, set_as_window_menu));
  group.add("set_as_app_menu", with_environment(environment, set_as_app_menu));
  group.add("set_as_windows_menu_for_nsapp", with_environment(environment, nsapp_submenu));
  group.add("set_as_help_menu_for_nsapp", with_environment(environment, nsapp_submenu));

  // When a window is destroyed, its menu placements are dropped, so later lookups by its label
  // find none.
  events.window_destroyed.add(group.name(),
                              [&environment](std::string_view label) { forget_window_menus(environment, label); });
  events.menu_activated.add(group.name(), [&environment](std::string_view label, ResourceId rid) {
    menu_activated(environment, label, rid);
  });
  return group;
}

}  // namespace nurt::shell
