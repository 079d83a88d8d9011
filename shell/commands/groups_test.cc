// The command groups on a fake backend: what each group knows, how handlers read the toolkit,
// and what reaches the page, without a display. The groups are wired here as the application
// wires them: one environment, and the backend's reports handed to the groups that follow them.
#include <gtest/gtest.h>

#include <set>

#include "shell/bridge/channel_store.h"
#include "shell/commands/app_group.h"
#include "shell/commands/event_group.h"
#include "shell/commands/image_group.h"
#include "shell/commands/menu_group.h"
#include "shell/commands/path_group.h"
#include "shell/commands/resources_group.h"
#include "shell/commands/webview_group.h"
#include "shell/commands/window_group.h"
#include "shell/testing/fake_backend.h"
#include "shell/testing/test_context.h"

namespace nurt::shell {
namespace {

using nlohmann::json;
using testing::FakeBackend;

// Builds every group over one FakeBackend and one environment, as the application does, so each
// test calls commands by name and reads what reached the fake.
class Groups : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDescription side;
    side.label = "side";
    side.title = "Side";
    side.url = AppPath{"index.html"};
    side.resizable = false;
    side.maximizable = false;
    side.always_on_top = true;
    // The test context already describes main. side is added as not resizable, not maximizable and
    // always on top, so answers that come from the description can be told apart.
    context.configuration.app.windows.push_back(side);
    // Both windows exist, each with its web view under its own label, as after a first start.
    for (const WindowDescription& d : context.configuration.app.windows) {
      ASSERT_TRUE(fake.create_window(WindowOptions{d, nullptr}).ok());
      // Each web view takes its window's label. This matches call(), which passes one label as
      // both the window and the web view.
      ASSERT_TRUE(fake.create_webview(WebViewOptions{d.label, d.label, d, "", {}, ""}).ok());
      windows.push_back(d.label);
    }
    // Array elements are built in order, so event_group subscribes to the backend's reports before
    // menu_group and reacts to them first.
    CommandGroup groups[] = {path_group(env), event_group(env, events), window_group(env), webview_group(env),
                             app_group(env), resources_group(env), image_group(env), menu_group(env, events),
                             channel_group(channels)};
    for (CommandGroup& group : groups) ASSERT_TRUE(registry.register_group(std::move(group)).ok());
  }

  // Calls a handler as the bridge would, from a local page whose window and web view both carry
  // the label `window`. A group or command that is not found comes back as an error rather than a
  // crash.
  Result<json> call(std::string_view group, std::string_view command, const json& payload,
                    std::string_view window = "main") {
    const CommandGroup* g = registry.find(group);
    const CommandHandler* handler = g ? g->find(command) : nullptr;
    if (handler == nullptr) return Error("Test", "no handler");
    PageOrigin origin = PageOrigin::local();
    InvokeContext from{window, window, origin};
    return (*handler)(payload, from);
  }

  // On a refusal the test fails here and gets the string "<refused>", so later comparisons fail
  // instead of reading an error as a value.
  json answer(std::string_view group, std::string_view command, const json& payload, std::string_view window = "main") {
    Result<json> r = call(group, command, payload, window);
    EXPECT_TRUE(r.ok()) << group << "|" << command << ": " << r.error().message();
    return r.ok() ? *r : json("<refused>");
  }

  // Expects a refusal and returns its message, or an empty string if the command answered.
  std::string refusal(std::string_view group, std::string_view command, const json& payload) {
    Result<json> r = call(group, command, payload);
    EXPECT_FALSE(r.ok()) << group << "|" << command << " answered " << (r.ok() ? r->dump() : "");
    return r.ok() ? std::string() : r.error().message();
  }

  // The scripts evaluated since the last look, joined.
  std::string take_scripts() {
    std::string all;
    for (const auto& [webview, script] : fake.scripts) all += webview + ": " + script + "\n";
    fake.scripts.clear();
    return all;
  }

  // What the application does when a window is gone, short of ending the loop.
  void window_gone(std::string_view label) {
    // The label leaves the list before the followers hear of it, so they see only the windows that
    // remain.
    std::erase(windows, std::string(label));
    events.window_destroyed.notify(label);
  }

  ApplicationContext context = testing::make_test_context().context;
  FakeBackend fake;
  CommandState state;
  ChannelStore channels;
  std::vector<std::string> windows;
  BackendEvents events;
  // env binds to the members declared above it, so those are built first. registry is declared
  // last and so is destroyed first, before the environment its handlers refer to.
  GroupEnvironment env{fake, state, channels, context, windows};
  CommandRegistry registry;
};

TEST_F(Groups, EachGroupKnowsExactlyTheCommandsItServes) {
  const std::map<std::string, std::vector<std::string>> served = {
      {"app", {"name", "version", "identifier", "bundle_type", "supports_multiple_windows", "shell_version"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"event", {"listen", "unlisten", "emit", "emit_to"}},
      {"window", {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
                  "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
                  "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
                  "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
                  "cursor_position", "theme", "is_always_on_top", "internal_toggle_maximize"}},
      {"webview", {"get_all_webviews", "webview_position", "webview_size"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"resources", {"close"}},
      {"menu", {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "text", "set_text",
                "is_enabled", "set_enabled", "is_checked", "set_checked", "set_accelerator", "set_icon",
                "create_default", "popup", "set_as_window_menu", "set_as_app_menu", "set_as_windows_menu_for_nsapp",
                "set_as_help_menu_for_nsapp"}},
  };
  // Each group's size must match its list, and each listed command must be found, so a group that
  // serves an extra command or lacks one fails. The channel group is registered but not counted.
  std::size_t total = 0;
  for (const auto& [group, commands] : served) {
    const CommandGroup* g = registry.find(group);
    ASSERT_NE(g, nullptr) << group;
    EXPECT_EQ(g->size(), commands.size()) << group;
    for (const std::string& c : commands) EXPECT_NE(g->find(c), nullptr) << group << "|" << c;
    total += commands.size();
  }
  // 6 + 8 + 4 + 26 + 3 + 5 + 1 + 22 = 75 commands in all.
  EXPECT_EQ(total, 75u);
  // Commands these groups do not serve must stay unregistered.
  for (auto [group, command] : {std::pair{"app", "register_listener"}, {"app", "remove_listener"},
                                {"webview", "internal_toggle_devtools"}, {"window", "activity_name"},
                                {"window", "scene_identifier"}}) {
    EXPECT_EQ(registry.find(group)->find(command), nullptr) << group << "|" << command;
  }
}

TEST_F(Groups, AppAnswersFromTheContext) {
  EXPECT_EQ(answer("app", "name", json::object()), "Test");
  EXPECT_EQ(answer("app", "version", json::object()), "1.2.3");
  EXPECT_EQ(answer("app", "identifier", json::object()), "org.example.test");
  EXPECT_EQ(answer("app", "bundle_type", json::object()), nullptr);
  EXPECT_EQ(answer("app", "supports_multiple_windows", json::object()), true);
  EXPECT_EQ(answer("app", "shell_version", json::object()), kShellVersion);
  // A command that takes nothing refuses any field.
  EXPECT_EQ(refusal("app", "version", {{"x", 1}}), "unknown field \"x\"");
}

TEST_F(Groups, WindowQueriesAnswerForTheCallerOrANamedWindow) {
  // Values set on main's fake state come back through the queries, which answer for the calling
  // window when no label is given.
  WindowState& main = fake.window_states.at("main");
  main.inner_position = {10, 20};
  main.outer_position = {5, 0};
  main.inner_size = {800, 600};
  main.scale_factor = 2;
  main.maximized = true;
  main.theme = WindowTheme::dark;
  EXPECT_EQ(answer("window", "get_all_windows", json::object()), json({"main", "side"}));
  EXPECT_EQ(answer("window", "inner_position", json::object()), json({{"x", 10}, {"y", 20}}));
  EXPECT_EQ(answer("window", "outer_position", json::object()), json({{"x", 5}, {"y", 0}}));
  EXPECT_EQ(answer("window", "inner_size", json::object()), json({{"width", 800}, {"height", 600}}));
  EXPECT_EQ(answer("window", "scale_factor", json::object()), 2.0);
  EXPECT_EQ(answer("window", "is_maximized", json::object()), true);
  EXPECT_EQ(answer("window", "theme", json::object()), "dark");
  EXPECT_EQ(answer("window", "title", {{"label", "side"}}), "Side");
  // Named by label or called from side itself, the answer is the same.
  EXPECT_EQ(answer("window", "title", json::object(), "side"), "Side");
  // What GTK cannot read back comes from the description, unless a window manager says.
  EXPECT_EQ(answer("window", "is_maximizable", {{"label", "side"}}), false);
  EXPECT_EQ(answer("window", "is_maximizable", json::object()), true);
  EXPECT_EQ(answer("window", "is_always_on_top", {{"label", "side"}}), true);
  fake.window_states.at("side").always_on_top = false;
  EXPECT_EQ(answer("window", "is_always_on_top", {{"label", "side"}}), false);
  EXPECT_EQ(refusal("window", "is_visible", {{"label", "gone"}}), "window gone not found");
  EXPECT_EQ(refusal("window", "is_visible", {{"label", nullptr}, {"x", 1}}), "unknown field \"x\"");

  // A resizable, maximizable window toggles; the fixed one does not.
  EXPECT_EQ(answer("window", "internal_toggle_maximize", json::object()), nullptr);
  EXPECT_EQ(answer("window", "internal_toggle_maximize", {{"label", "side"}}), nullptr);
  // Only main was toggled; side, which is neither resizable nor maximizable, is left alone. main
  // was maximized before and now is not.
  EXPECT_EQ(fake.maximize_toggles, std::vector<std::string>{"main"});
  EXPECT_EQ(answer("window", "is_maximized", json::object()), false);
}

TEST_F(Groups, MonitorsAndThePointer) {
  // Two monitors of 100 by 100: left at its default position, right at x 100 and primary. Only
  // main is placed on a monitor.
  fake.monitor_list.resize(2);
  fake.monitor_list[0].name = "left";
  fake.monitor_list[0].size = {100, 100};
  fake.monitor_list[1].name = "right";
  fake.monitor_list[1].position = {100, 0};
  fake.monitor_list[1].size = {100, 100};
  fake.monitor_list[1].primary = true;
  fake.window_monitor_index["main"] = 0;
  EXPECT_EQ(answer("window", "primary_monitor", json::object())["name"], "right");
  EXPECT_EQ(answer("window", "current_monitor", json::object())["name"], "left");
  // side was given no monitor, so its current monitor is null.
  EXPECT_EQ(answer("window", "current_monitor", {{"label", "side"}}), nullptr);
  // x 150.5 lies in right's span from 100 to 200. x 250 lies beyond both monitors and gives null.
  EXPECT_EQ(answer("window", "monitor_from_point", {{"x", 150.5}, {"y", 3}})["name"], "right");
  EXPECT_EQ(answer("window", "monitor_from_point", {{"x", 250}, {"y", 3}}), nullptr);
  EXPECT_EQ(answer("window", "available_monitors", json::object()).size(), 2u);
  // Until the fake has a pointer the query is refused. A set position, negative x included, comes
  // back as it is.
  EXPECT_EQ(refusal("window", "cursor_position", json::object()), "the display has no pointer");
  fake.pointer = PhysicalPosition{-3, 7};
  EXPECT_EQ(answer("window", "cursor_position", json::object()), json({{"x", -3}, {"y", 7}}));
}

TEST_F(Groups, WebViewsAreListedAndMeasured) {
  // Only main's web view has a geometry in the fake, so side's size is refused as not found.
  fake.webview_geometries["main"] = WebViewGeometry{{0, 25}, {800, 575}};
  EXPECT_EQ(answer("webview", "get_all_webviews", json::object()),
            json({{{"label", "main"}, {"windowLabel", "main"}}, {{"label", "side"}, {"windowLabel", "side"}}}));
  EXPECT_EQ(answer("webview", "webview_position", json::object()), json({{"x", 0}, {"y", 25}}));
  EXPECT_EQ(answer("webview", "webview_size", {{"label", "main"}}), json({{"width", 800}, {"height", 575}}));
  EXPECT_EQ(refusal("webview", "webview_size", {{"label", "side"}}), "webview side not found");
}

TEST_F(Groups, EventsReachTheListenersOfTheirTargetUntilThePageGoes) {
  // main listens with handler 5 and side with handler 6. emit_to main reaches only main, with
  // main's listener id paired with its handler.
  json id = answer("event", "listen", {{"event", "note"}, {"handler", 5}});
  answer("event", "listen", {{"event", "note"}, {"handler", 6}}, "side");
  answer("event", "emit_to", {{"target", {{"kind", "Window"}, {"label", "main"}}}, {"event", "note"}, {"payload", {1, 2}}});
  EXPECT_EQ(take_scripts(), "main: window.__shell_events__ && window.__shell_events__.deliver("
                            "{\"event\":\"note\",\"listeners\":[[" + id.dump() + ",5]],\"payload\":[1,2]});\n");
  // emit with no target reaches both web views, one script each, and a missing payload field
  // becomes null.
  answer("event", "emit", {{"event", "note"}});
  EXPECT_EQ(fake.scripts.size(), 2u) << take_scripts();
  fake.scripts.clear();

  // The shell's window events go to the window they concern.
  events.window_event.notify("main", WindowEvent{WindowEvent::Kind::resized, {}, {640, 480}});
  events.window_event.notify("main", WindowEvent{WindowEvent::Kind::close_requested, {}, {}});
  EXPECT_EQ(take_scripts(), "") << "nobody listens for them yet";
  // The third listener registered gets id 3. side's resize reaches nobody, since only main listens
  // for it, and main's arrives with its keys sorted, height before width.
  answer("event", "listen", {{"event", "window:resized"}, {"handler", 7}});
  events.window_event.notify("side", WindowEvent{WindowEvent::Kind::resized, {}, {1, 1}});
  events.window_event.notify("main", WindowEvent{WindowEvent::Kind::resized, {}, {640, 480}});
  EXPECT_NE(take_scripts().find("\"event\":\"window:resized\",\"listeners\":[[3,7]],\"payload\":{\"height\":480,\"width\":640}"),
            std::string::npos);

  // A new document in main drops main's listeners; side keeps its own.
  events.page_committed.notify("main");
  answer("event", "emit", {{"event", "note"}});
  EXPECT_EQ(fake.scripts.size(), 1u);
  EXPECT_EQ(fake.scripts[0].first, "side");
  EXPECT_EQ(refusal("event", "unlisten", {{"event", "note"}, {"eventId", id}}),
            "field \"eventId\": no listener " + id.dump() + " for event note");
}

TEST_F(Groups, BadImagesChangeNothing) {
  ResourceTable& table = state.resources;
  const json rgba4 = {1, 2, 3, 4};
  // Each bad payload is refused with its own message: 2 x 1 pixels need 8 bytes, width 0 is below
  // the range, and 65536 x 65536 is 4294967296 pixels, over the limit of 67108864.
  const std::pair<json, std::string> cases[] = {
      {{{"rgba", rgba4}, {"width", 2}, {"height", 1}}, "field \"rgba\": an icon of 2 x 1 pixels needs 2 x 4 bytes, not 4"},
      {{{"rgba", rgba4}, {"width", 0}, {"height", 1}}, "field \"width\" must be an integer from 1 to 4294967295"},
      {{{"rgba", rgba4}, {"width", 65536}, {"height", 65536}}, "an image of 65536 x 65536 pixels is larger than 67108864 pixels"},
      {{{"rgba", rgba4}, {"width", 1}}, "missing field \"height\""},
      {{{"rgba", rgba4}, {"width", 1}, {"height", 1}, {"depth", 8}}, "unknown field \"depth\""},
  };
  for (const auto& [payload, message] : cases) {
    SCOPED_TRACE(payload.dump());
    EXPECT_EQ(refusal("image", "new", payload), message);
  }
  // rfind from position 0 checks only that the message starts with the field name.
  EXPECT_EQ(refusal("image", "from_bytes", {{"bytes", {1, 2, 3}}}).rfind("field \"bytes\": ", 0), 0u);
  EXPECT_EQ(refusal("image", "from_path", {{"path", ""}}), "field \"path\": invalid file path");
  // No refused image left anything in the resource table; the one accepted image is the only
  // entry.
  EXPECT_EQ(table.size(), 0u);
  json rid = answer("image", "new", {{"rgba", rgba4}, {"width", 1}, {"height", 1}});
  EXPECT_EQ(answer("image", "rgba", {{"rid", rid}}), rgba4);
  EXPECT_EQ(answer("image", "size", {{"rid", rid}}), json({{"width", 1}, {"height", 1}}));
  EXPECT_EQ(table.size(), 1u);
}

// Decodes base64 for the channel test. Each character adds 6 bits, and once 8 are pending the top
// 8 of them become a byte. For example, "TQ==" gives T = 19 and Q = 16, so bits become 19 << 6 |
// 16 = 1232 with 12 pending; 4 remain, 1232 >> 4 = 77 is pushed, and "=" ends it.
std::vector<std::uint8_t> from_base64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<std::uint32_t>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      // The cast keeps the low 8 bits, so whatever the shifts pushed out of the 32 bits never
      // matters.
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

TEST_F(Groups, LargePixelsComeThroughTheCallersChannel) {
  // 700 x 401 x 4 = 1122800 bytes, which is over 1048576 and not a multiple of 3.
  const std::uint32_t width = 700, height = 401;  // just over 1 MiB, and not a multiple of 3 bytes
  json rgba = json::array();
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < width * height * 4; ++i) {
    // The bytes vary along the buffer, so a dropped or reordered chunk changes the joined result.
    pixels.push_back(static_cast<std::uint8_t>(i * 7 % 251));
    rgba.push_back(pixels.back());
  }
  json rid = answer("image", "new", {{"rgba", rgba}, {"width", width}, {"height", height}});
  json reply = answer("image", "rgba", {{"rid", rid}});
  // Pixels this large come back as a record with the length, the encoding and a channel id, not
  // inline.
  ASSERT_TRUE(reply.is_object()) << reply.dump().substr(0, 80);
  EXPECT_EQ(reply["length"], pixels.size());
  EXPECT_EQ(reply["encoding"], "base64");
  auto channel = reply["channel"].get<std::uint32_t>();
  // The channel is tied to the caller's web view, so side cannot take what main was given.
  EXPECT_FALSE(channels.take(channel, "side", PageOrigin::local())) << "another web view cannot take it";
  std::optional<json> chunks = channels.take(channel, "main", PageOrigin::local());
  ASSERT_TRUE(chunks);
  // The result arrives as two chunks, each at most kRgbaChunkBytes once decoded, which together
  // give back every byte.
  EXPECT_EQ(chunks->size(), 2u);
  std::vector<std::uint8_t> joined;
  for (const json& chunk : *chunks) {
    std::vector<std::uint8_t> part = from_base64(chunk.get<std::string>());
    EXPECT_LE(part.size(), kRgbaChunkBytes);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  EXPECT_EQ(joined, pixels);
  // The answer is released once taken: asking for pixels again and again cannot pile them up.
  EXPECT_FALSE(channels.take(channel, "main", PageOrigin::local()));
  // Five more rounds of asking and taking leave the open count where it was.
  std::size_t open_before = channels.open_count();
  for (int i = 0; i < 5; ++i) {
    auto again = answer("image", "rgba", {{"rid", rid}})["channel"].get<std::uint32_t>();
    ASSERT_TRUE(channels.take(again, "main", PageOrigin::local()));
  }
  EXPECT_EQ(channels.open_count(), open_before);
}

TEST_F(Groups, ResourcesCloseAnyIdOnceAndIdsAreNotReused) {
  json image = answer("image", "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  json menu = answer("menu", "new", {{"kind", "Menu"}})["rid"];
  EXPECT_EQ(answer("resources", "close", {{"rid", image}}), nullptr);
  EXPECT_EQ(answer("resources", "close", {{"rid", menu}}), nullptr);
  // A second close of the same id is refused.
  EXPECT_EQ(refusal("resources", "close", {{"rid", menu}}), "field \"rid\": no resource with id " + menu.dump());
  json again = answer("image", "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  // A new id is above the closed ones, so a stale id cannot name a new resource.
  EXPECT_GT(again.get<std::uint32_t>(), menu.get<std::uint32_t>());
}

TEST_F(Groups, AShownMenuFollowsItsChangesAndItsActivationsBecomeEvents) {
  // The bar holds the View submenu, which holds the Wrap check item. Loose is created but put in
  // no menu.
  json bar = answer("menu", "new", {{"kind", "Menu"}})["rid"];
  json view = answer("menu", "new", {{"kind", "Submenu"}, {"options", {{"text", "View"}}}})["rid"];
  json wrap = answer("menu", "new", {{"kind", "Check"}, {"options", {{"id", "wrap"}, {"text", "Wrap"}}}})["rid"];
  json loose = answer("menu", "new", {{"kind", "MenuItem"}, {"options", {{"text", "Loose"}}}})["rid"];
  answer("menu", "append", {{"rid", view}, {"items", {wrap}}});
  answer("menu", "append", {{"rid", bar}, {"items", {view}}});
  // Called from main, the bar is set on main.
  EXPECT_EQ(answer("menu", "set_as_window_menu", {{"rid", bar}}), nullptr);
  ASSERT_TRUE(fake.menu_bars.at("main"));
  EXPECT_EQ(fake.menu_bars.at("main")->items.at(0).items.at(0).text, "Wrap");

  // A change to an item that is not shown leaves the bar alone; one that is shown rebuilds it.
  fake.menu_bars.clear();
  answer("menu", "set_text", {{"rid", loose}, {"text", "Still loose"}});
  EXPECT_TRUE(fake.menu_bars.empty());
  answer("menu", "set_text", {{"rid", wrap}, {"text", "Word wrap"}});
  ASSERT_EQ(fake.menu_bars.count("main"), 1u);
  EXPECT_EQ(fake.menu_bars.at("main")->items.at(0).items.at(0).text, "Word wrap");

  // The app menu goes to every window without one of its own.
  json app_menu = answer("menu", "create_default", json::object())["rid"];
  // side, which has no menu of its own, gets the default menu's 4 top-level items; main keeps its
  // View bar.
  EXPECT_EQ(answer("menu", "set_as_app_menu", {{"rid", app_menu}}), nullptr);
  ASSERT_EQ(fake.menu_bars.count("side"), 1u);
  EXPECT_EQ(fake.menu_bars.at("side")->items.size(), 4u);
  EXPECT_EQ(fake.menu_bars.at("main")->items.at(0).text, "View");

  // An activation flips a check item and reaches the page.
  answer("event", "listen", {{"event", "menu:activated"}, {"handler", 9}});
  // main listens for menu:activated. Activating wrap over main flips it to checked, sends its id,
  // rid and checked state, and rebuilds main's bar with the check shown.
  events.menu_activated.notify("main", wrap.get<ResourceId>());
  EXPECT_EQ(answer("menu", "is_checked", {{"rid", wrap}}), true);
  EXPECT_NE(take_scripts().find("\"payload\":{\"checked\":true,\"id\":\"wrap\",\"rid\":" + wrap.dump() + "}"),
            std::string::npos);
  EXPECT_TRUE(fake.menu_bars.at("main")->items.at(0).items.at(0).checked);
  events.menu_activated.notify("main", loose.get<ResourceId>());
  EXPECT_EQ(take_scripts(), "") << "an item of no menu shown there";

  // Popped up, a submenu's items are found too.
  EXPECT_EQ(answer("menu", "popup", {{"rid", view}, {"at", {{"x", 5}, {"y", 6}}}}, "side"), nullptr);
  ASSERT_EQ(fake.popups.size(), 1u);
  EXPECT_EQ(fake.popups[0].first, "side");
  events.menu_activated.notify("side", wrap.get<ResourceId>());
  EXPECT_EQ(answer("menu", "is_checked", {{"rid", wrap}}), false);

  // The other platform's application submenus: checked, then nothing to do here.
  EXPECT_EQ(answer("menu", "set_as_help_menu_for_nsapp", {{"rid", view}}), nullptr);
  // bar is a top-level menu, not a submenu, so the check refuses it.
  EXPECT_EQ(refusal("menu", "set_as_windows_menu_for_nsapp", {{"rid", bar}}),
            "field \"rid\": menu " + bar.dump() + " is not a submenu");

  // A window that is gone shows nothing any more.
  window_gone("main");
  events.menu_activated.notify("main", wrap.get<ResourceId>());
  EXPECT_EQ(answer("menu", "is_checked", {{"rid", wrap}}), false);
}

TEST_F(Groups, PathPayloadsAreBounded) {
  EXPECT_EQ(answer("path", "join", {{"paths", {"a", "b"}}}), "a/b");
  // An empty list joins to "." rather than to an empty string.
  EXPECT_EQ(answer("path", "join", {{"paths", json::array()}}), ".");
  json many = json::array();
  for (int i = 0; i < 1025; ++i) many.push_back("a");
  // 1025 strings is one over the limit of 1024.
  EXPECT_EQ(refusal("path", "resolve", {{"paths", many}}), "field \"paths\" must be an array of at most 1024 strings");
  // A NUL inside a path is refused; the length 3 keeps the NUL in the string.
  EXPECT_EQ(refusal("path", "resolve_directory", {{"directory", "home"}, {"path", std::string("a\0b", 3)}}),
            "field \"path\" must not contain a NUL character");
}

}  // namespace
}  // namespace nurt::shell
