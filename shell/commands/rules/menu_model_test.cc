/*
 * Tests the menu model through its free functions alone. Two helpers build nodes whose id follows
 * from their rid and list a menu's item rids in order. Each test builds a small tree with
 * insert_items, then checks item order, refused inserts, the depth and entry bounds, lookups, JSON
 * descriptions and snapshots. Refused inserts are checked to leave both the parent and the items
 * as they were. The icon test checks that a snapshot keeps its pixels after the page drops the
 * image and the menu.
 */
#include "shell/commands/rules/menu_model.h"
#include "shell/commands/rules/accelerator.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

using Node = std::shared_ptr<MenuNode>;

// Every node gets the id "id" followed by its rid, so rid 3 becomes "id3"; the find_by_id checks
// below depend on this.
Node node(MenuKind kind, ResourceId rid, std::string text = "") {
  auto n = std::make_shared<MenuNode>(kind);
  n->rid = rid;
  n->id = "id" + std::to_string(rid);
  n->text = std::move(text);
  return n;
}

// Lists the rids in order so a test can compare whole orders, and so it can check that a refused
// insert left the parent unchanged.
std::vector<ResourceId> rids(const MenuNode& parent) {
  std::vector<ResourceId> out;
  for (const auto& item : parent.items()) out.push_back(item->rid);
  return out;
}

// Copies the braced list into a vector that outlives the call, because insert_items takes a span
// and not a list.
Status insert(const Node& parent, std::vector<Node> items, std::size_t at) { return insert_items(*parent, items, at); }

TEST(MenuModel, InsertsAtAPositionAndRemovesByItemOrPosition) {
  Node menu = node(MenuKind::menu, 1), a = node(MenuKind::item, 2), b = node(MenuKind::check, 3),
       c = node(MenuKind::predefined, 4);
  ASSERT_TRUE(insert(menu, {a, b}, 0).ok());
  // Inserting c at position 1 puts it between a and b, which gives the order 2, 4, 3.
  ASSERT_TRUE(insert(menu, {c}, 1).ok());
  EXPECT_EQ(rids(*menu), (std::vector<ResourceId>{2, 4, 3}));
  Result<Node> removed = remove_item(*menu, *c);
  ASSERT_TRUE(removed.ok());
  EXPECT_EQ((*removed)->rid, 4u);
  Result<Node> first = remove_item_at(*menu, 0);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ((*first)->rid, 2u);
  EXPECT_EQ(rids(*menu), (std::vector<ResourceId>{3}));
  // After the two removals only rid 3 is left, so position 1 is past the end.
  EXPECT_FALSE(remove_item_at(*menu, 1).ok());
  // a was removed already, so menu no longer holds it and the removal is refused.
  EXPECT_FALSE(remove_item(*menu, *a).ok());
}

TEST(MenuModel, RefusesBadInsertsWholeAndChangesNothing) {
  Node menu = node(MenuKind::menu, 1), file = node(MenuKind::submenu, 2, "File"), sub = node(MenuKind::submenu, 3),
       item = node(MenuKind::item, 4), other_menu = node(MenuKind::menu, 5);
  // Builds menu > file > {sub, item}; every refused case below starts from this tree.
  ASSERT_TRUE(insert(menu, {file}, 0).ok());
  ASSERT_TRUE(insert(file, {sub, item}, 0).ok());
  struct Case {
    const char* name;
    Node parent;
    std::vector<Node> items;
    std::size_t at;
    std::string message;
  };
  // Messages name the kind and the rid, as in "menu item 4". The "twice at once" case inserts into
  // menu, which does not hold item, so only the duplicate within the list can refuse it. The last
  // case would make file hold sub, which holds file.
  const Case cases[] = {
      {"an item holds nothing", item, {node(MenuKind::item, 9)}, 0, "menu item 4 holds no items"},
      {"past the end", file, {node(MenuKind::item, 9)}, 3, "position 3 is past the end of submenu 2, which holds 2 items"},
      {"a menu as an item", file, {node(MenuKind::item, 9), other_menu}, 0, "menu 5 is a menu and cannot be an item"},
      {"already there", file, {node(MenuKind::item, 9), item}, 0, "menu item 4 is already in submenu 2"},
      {"twice at once", menu, {item, item}, 0, "menu item 4 is given twice"},
      {"into itself", file, {file}, 0, "submenu 2 cannot go into submenu 2, which it holds"},
      {"into its descendant", sub, {file}, 0, "submenu 2 cannot go into submenu 3, which it holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before each try so the check after it proves the insert was all or none.
    std::vector<ResourceId> before = rids(*c.parent);
    Status s = insert(c.parent, c.items, c.at);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message(), c.message);
    EXPECT_EQ(rids(*c.parent), before);
  }
  // The refused items did not pick up a parent either: `item` is in `file` only.
  std::vector<const MenuNode*> above = item->self_and_ancestors();
  // Three entries: item itself, file, and menu above file; no refused parent was added.
  EXPECT_EQ(above.size(), 3u);
}

TEST(MenuModel, NestingIsBoundedFromEveryTopMenu) {
  // A chain of submenus under a menu, as deep as allowed.
  Node top = node(MenuKind::menu, 1);
  Node last = top;
  ResourceId rid = 2;
  // Depths 2 to 15 add fourteen submenus, so with the top menu last sits at level 15.
  for (std::size_t depth = 2; depth < kMaxMenuDepth; ++depth) {
    Node next = node(MenuKind::submenu, rid++);
    ASSERT_TRUE(insert(last, {next}, 0).ok()) << depth;
    last = next;
  }
  // The sixteenth level: an item, or a submenu that holds nothing.
  ASSERT_TRUE(insert(last, {node(MenuKind::item, rid++)}, 0).ok());
  // A submenu with an item would make a seventeenth.
  Node leaf = node(MenuKind::submenu, rid++);
  // leaf already holds an item before it is inserted, so the refusal shows that the depth check
  // counts what the inserted node holds below it.
  ASSERT_TRUE(insert(leaf, {node(MenuKind::item, rid++)}, 0).ok());
  Status deep = insert(last, {leaf}, 0);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message(), "menus may nest at most 16 deep");
  // The refused leaf was not added beside the level-16 item.
  EXPECT_EQ(last->items().size(), 1u);
}

TEST(MenuModel, SharedSubmenusCannotMultiplyIntoTooManyEntries) {
  // Each level holds two submenus that both hold the whole next level: the entries shown
  // double with each level although few items exist.
  Node top = node(MenuKind::menu, 1);
  std::vector<Node> level{top};
  ResourceId rid = 2;
  Status last = Ok{};
  // Each level's two new submenus go into every submenu of the level before, so the entries shown
  // from the top double each time: 2, 4, 8, and so on. The loop must reach the 4096 limit before
  // its fourteen levels run out, and it stops at the first refusal.
  for (int depth = 0; depth < 14 && last.ok(); ++depth) {
    std::vector<Node> next{node(MenuKind::submenu, rid++), node(MenuKind::submenu, rid++)};
    for (const Node& parent : level) {
      last = insert(parent, next, 0);
      if (!last.ok()) break;
    }
    // Moves on even after a partial level; the loop condition ends it once last holds an error.
    level = next;
  }
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error().message(), "a menu may show at most 4096 entries");
  // The top menu itself only ever holds the two first-level submenus.
  EXPECT_LT(snapshot(*top).items.size(), 3u);
}

TEST(MenuModel, FindsDescribesAndSnapshots) {
  Node menu = node(MenuKind::menu, 1), file = node(MenuKind::submenu, 2, "File"), check = node(MenuKind::check, 3, "Wrap"),
       sep = node(MenuKind::predefined, 4);
  check->checked = true;
  check->accelerator = Accelerator{true, false, false, false, "w"};
  ASSERT_TRUE(insert(menu, {file}, 0).ok());
  ASSERT_TRUE(insert(file, {check, sep}, 0).ok());
  EXPECT_EQ(find_by_id(*menu, "id3"), check);
  // find_by_id searches only below the root, so the menu's own id is not found.
  EXPECT_EQ(find_by_id(*menu, "id1"), nullptr) << "the root itself is not searched";
  EXPECT_EQ(find_by_rid(*menu, 4), sep);
  EXPECT_EQ(describe(*check), (nlohmann::json{{"rid", 3}, {"kind", "Check"}, {"id", "id3"}, {"text", "Wrap"},
                                              {"enabled", true}, {"checked", true}, {"accelerator", "Ctrl+W"}}));
  // A predefined node is described by its "item" name and not by text; its predefined field was
  // never set, so it shows its default, Separator.
  EXPECT_EQ(describe(*sep), (nlohmann::json{{"rid", 4}, {"kind", "Predefined"}, {"id", "id4"}, {"item", "Separator"}}));
  // A menu has no text, enabled, checked or accelerator fields, so only the three common keys
  // appear.
  EXPECT_EQ(describe(*menu), (nlohmann::json{{"rid", 1}, {"kind", "Menu"}, {"id", "id1"}}));

  MenuLayout layout = snapshot(*menu);
  // The root is not an entry; its one item, the submenu, carries the nested entries.
  ASSERT_EQ(layout.items.size(), 1u);
  const MenuEntry& f = layout.items[0];
  EXPECT_EQ(f.kind, MenuEntry::Kind::submenu);
  EXPECT_EQ(f.text, "File");
  ASSERT_EQ(f.items.size(), 2u);
  EXPECT_EQ(f.items[0].kind, MenuEntry::Kind::check);
  EXPECT_TRUE(f.items[0].checked);
  EXPECT_EQ(f.items[0].rid, 3u);
  EXPECT_EQ(f.items[1].kind, MenuEntry::Kind::predefined);
}

TEST(MenuModel, SnapshotIconsShareTheImageAndOutliveTheMenu) {
  Node menu = node(MenuKind::menu, 1), with = node(MenuKind::icon, 2, "Open"), without = node(MenuKind::icon, 3, "Save");
  // A 2 by 1 image in RGBA: two pixels of four bytes each.
  auto image = std::make_shared<ImageResource>(DecodedImage{{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1});
  // Kept so the snapshot's icon can be compared by address, which proves the pixels were shared.
  const std::uint8_t* pixels = image->image().rgba.data();
  with->icon = image;
  ASSERT_TRUE(insert(menu, {with, without}, 0).ok());

  MenuLayout layout = snapshot(*menu);
  // The page may close the image and the menu while the toolkit still draws the snapshot.
  image.reset();
  with->icon.reset();
  menu.reset();
  ASSERT_EQ(layout.items.size(), 2u);
  ASSERT_NE(layout.items[0].icon, nullptr);
  EXPECT_EQ(layout.items[0].icon->rgba.data(), pixels) << "shared, not copied";
  EXPECT_EQ(layout.items[0].icon->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(layout.items[0].icon->width, 2u);
  // An icon item with no image gives a null icon in the snapshot.
  EXPECT_EQ(layout.items[1].icon, nullptr);
}

TEST(MenuModel, KindsAndPredefinedItemsParseByTheirNames) {
  EXPECT_EQ(*parse_menu_kind("MenuItem"), MenuKind::item);
  // Names match only in their exact case.
  EXPECT_FALSE(parse_menu_kind("menuitem").ok());
  EXPECT_EQ(*parse_predefined_item("SelectAll"), PredefinedItem::select_all);
  EXPECT_FALSE(parse_predefined_item("Services").ok());
  EXPECT_EQ(predefined_text(PredefinedItem::quit), "Quit");
  EXPECT_EQ(accelerator_text(*predefined_accelerator(PredefinedItem::redo)), "Ctrl+Shift+Z");
  // The separator has no accelerator, so the optional is empty.
  EXPECT_FALSE(predefined_accelerator(PredefinedItem::separator));
}

}  // namespace
}  // namespace nurt::shell
