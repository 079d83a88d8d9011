#include "shell/commands/rules/event_hub.h"

#include <gtest/gtest.h>

namespace nurt::shell {
namespace {

using nlohmann::json;

// Web views "a1", "a2" in window "a", and "b1" in window "b".
struct Fixture {
  EventHub hub;
  std::uint64_t any_a1, any_b1, narrow_to_b, narrow_to_a2;
  Fixture() {
    any_a1 = hub.listen("e", EventTarget::any(), "a", "a1", 11);
    any_b1 = hub.listen("e", EventTarget::any(), "b", "b1", 21);
    narrow_to_b = hub.listen("e", EventTarget::window("b"), "a", "a2", 12);
    narrow_to_a2 = hub.listen("e", EventTarget::webview("a2"), "b", "b1", 22);
    hub.listen("other", EventTarget::any(), "a", "a1", 13);
  }
};

using Routed = std::vector<std::pair<std::string, std::vector<std::uint64_t>>>;

Routed routed(const EventHub& hub, const EventTarget& target) {
  Routed out;
  for (const EventDelivery& d : hub.route("e", target)) {
    std::vector<std::uint64_t> callbacks;
    for (auto [listener, callback] : d.listeners) callbacks.push_back(callback);
    out.emplace_back(d.webview, callbacks);
  }
  return out;
}

TEST(EventHub, RoutesByTarget) {
  Fixture f;
  // To everyone: every listener of the event, grouped by web view in registration order.
  EXPECT_EQ(routed(f.hub, EventTarget::any()), (Routed{{"a1", {11}}, {"b1", {21, 22}}, {"a2", {12}}}));
  // To window b: listeners in b that do not narrow, and listeners narrowed to b.
  EXPECT_EQ(routed(f.hub, EventTarget::window("b")), (Routed{{"b1", {21}}, {"a2", {12}}}));
  // To window a: only a1's plain listener; a2 narrowed to b hears nothing sent to a.
  EXPECT_EQ(routed(f.hub, EventTarget::window("a")), (Routed{{"a1", {11}}}));
  // To web view a2: listeners narrowed to a2; a2 itself only narrows to window b.
  EXPECT_EQ(routed(f.hub, EventTarget::webview("a2")), (Routed{{"b1", {22}}}));
  EXPECT_EQ(routed(f.hub, EventTarget::window("nowhere")), Routed{});
}

TEST(EventHub, OnlyTheRegisteringWebViewUnlistensAndForgettingAWebViewDropsItsListeners) {
  Fixture f;
  Status foreign = f.hub.unlisten("e", f.any_a1, "b1");
  ASSERT_FALSE(foreign.ok());
  EXPECT_EQ(foreign.error().message(), "no listener " + std::to_string(f.any_a1) + " for event e");
  EXPECT_FALSE(f.hub.unlisten("other", f.any_a1, "a1").ok()) << "the event must match too";
  EXPECT_TRUE(f.hub.unlisten("e", f.any_a1, "a1").ok());
  EXPECT_FALSE(f.hub.unlisten("e", f.any_a1, "a1").ok());
  f.hub.forget_webview("b1");
  EXPECT_EQ(routed(f.hub, EventTarget::any()), (Routed{{"a2", {12}}}));
  EXPECT_EQ(f.hub.size(), 2u);
}

TEST(EventHub, ListenerIdsAreNeverReused) {
  EventHub hub;
  std::uint64_t first = hub.listen("e", EventTarget::any(), "a", "a1", 1);
  ASSERT_TRUE(hub.unlisten("e", first, "a1").ok());
  EXPECT_GT(hub.listen("e", EventTarget::any(), "a", "a1", 1), first);
}

TEST(EventHub, TheDeliveryScriptCannotBeBrokenOutOf) {
  EventDelivery d{"a1", {{1, 2}}};
  std::string script = delivery_script("e", d, json("\");alert(1);//\u2028</script>\xff"));
  EXPECT_EQ(script,
            "window.__shell_events__ && window.__shell_events__.deliver({\"event\":\"e\",\"listeners\":[[1,2]],"
            "\"payload\":\"\\\");alert(1);//\\u2028</script>\\ufffd\"});");
}

TEST(EventTargets, ParseStrictly) {
  EXPECT_EQ(*parse_event_target({{"kind", "Any"}}), EventTarget::any());
  EXPECT_EQ(*parse_event_target({{"kind", "Window"}, {"label", "main"}}), EventTarget::window("main"));
  EXPECT_EQ(*parse_event_target({{"kind", "WebView"}, {"label", "main"}}), EventTarget::webview("main"));
  const json bad[] = {
      "main", {{"kind", "any"}}, {{"kind", "Window"}}, {{"kind", "Window"}, {"label", ""}},
      {{"kind", "Window"}, {"label", 1}}, {{"kind", "Any"}, {"label", "x"}},
      {{"kind", "Window"}, {"label", "x"}, {"more", 1}}, json::object(),
  };
  for (const json& b : bad) {
    SCOPED_TRACE(b.dump());
    Result<EventTarget> t = parse_event_target(b);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().kind(), "InvalidArguments");
  }
}

}  // namespace
}  // namespace nurt::shell
