// The listeners that pages register for events, and which of them an emitted event reaches.
//
// A listener belongs to the web view whose page registered it, and names a callback of that
// page. It may narrow what it hears to events sent to one window or web view label. An event
// is sent either to everyone or to a target:
//   - to everyone (`emit`, or `emit_to` the target "Any"): every listener of that event;
//   - to the window W: listeners in W's web views that do not narrow, and listeners anywhere
//     that narrow to the window W;
//   - to the web view V: the same with V.
//
//   EventHub hub;
//   std::uint64_t id = hub.listen("app:ready", EventTarget::any(), "main", "main", 7);
//   for (const EventDelivery& d : hub.route("app:ready", EventTarget::window("main"))) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace nurt::shell {

struct EventTarget {
  enum class Kind { any, window, webview };
  Kind kind = Kind::any;
  std::string label;  // empty for any

  static EventTarget any() { return {}; }
  static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
  static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
  bool operator==(const EventTarget&) const = default;
};

// {"kind": "Any"} or {"kind": "Window" | "WebView", "label": "<label>"}. Errors of kind
// "InvalidArguments" whose message says what is wrong ("must ..."), to follow the field's name.
Result<EventTarget> parse_event_target(const nlohmann::json& value);

// What one web view receives for one event: (listener id, callback id) pairs, in the order the
// listeners were registered.
struct EventDelivery {
  std::string webview;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> listeners;
};

// Main thread only, like the handlers that use it.
class EventHub {
 public:
  // Registers the callback `callback` of the page in `webview` (inside `window`); the answer is
  // the listener's id, never reused within a run.
  std::uint64_t listen(std::string event, EventTarget filter, std::string window, std::string webview,
                       std::uint64_t callback);
  // Removes listener `id` of `event`; only the web view that registered it may. Errors: kind
  // "UnknownListener".
  Status unlisten(std::string_view event, std::uint64_t id, std::string_view webview);
  // Forgets every listener of `webview`: its page is gone.
  void forget_webview(std::string_view webview);
  std::vector<EventDelivery> route(std::string_view event, const EventTarget& target) const;
  std::size_t size() const { return listeners_.size(); }

 private:
  struct Listener {
    std::uint64_t id;
    std::string event;
    EventTarget filter;
    std::string window;
    std::string webview;
    std::uint64_t callback;
  };
  std::uint64_t next_id_ = 1;
  std::vector<Listener> listeners_;  // in registration order
};

// The script that hands `delivery` to the page's event script. Everything from outside is
// JSON-encoded with only ASCII characters, so nothing can end the call early.
std::string delivery_script(std::string_view event, const EventDelivery& delivery, const nlohmann::json& payload);

}  // namespace nurt::shell
