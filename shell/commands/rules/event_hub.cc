/*
 * Parses the targets that pages send and keeps the registered listeners in one vector, in
 * registration order. route turns an emitted event into deliveries grouped by web view, and
 * delivery_script renders each delivery as a call into the page. listen hands out increasing ids,
 * and unlisten and forget_webview remove entries. route only reads the vector, so its result
 * reflects the listeners at the moment of the call.
 */
#include "shell/commands/rules/event_hub.h"

#include <algorithm>

namespace nurt::shell {

Result<EventTarget> parse_event_target(const nlohmann::json& value) {
  auto invalid = [](std::string what) { return Error("InvalidArguments", std::move(what)); };
  if (!value.is_object()) return invalid("must be an object with a kind");
  auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string()) return invalid("must have a kind: \"Any\", \"Window\" or \"WebView\"");
  const std::string& k = kind->get_ref<const std::string&>();
  auto label = value.find("label");
  // An Any target must carry no field besides kind, so one that also has a label is refused.
  if (k == "Any") {
    if (value.size() != 1) return invalid("of kind \"Any\" takes no other field");
    return EventTarget::any();
  }
  if (k != "Window" && k != "WebView") return invalid("must have a kind: \"Any\", \"Window\" or \"WebView\"");
  if (label == value.end() || !label->is_string() || label->get_ref<const std::string&>().empty())
    return invalid("of kind \"" + k + "\" needs a non-empty label");
  // With kind and a valid label present, any third field makes the size exceed 2 and is refused.
  if (value.size() != 2) return invalid("takes only kind and label");
  std::string text = label->get<std::string>();
  return k == "Window" ? EventTarget::window(std::move(text)) : EventTarget::webview(std::move(text));
}

std::uint64_t EventHub::listen(std::string event, EventTarget filter, std::string window, std::string webview,
                               std::uint64_t callback) {
  // Post-increment: the first listener gets 1, and ids keep rising even after removals.
  std::uint64_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(filter), std::move(window), std::move(webview), callback});
  return id;
}

Status EventHub::unlisten(std::string_view event, std::uint64_t id, std::string_view webview) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    // All three must match, so another web view cannot remove the listener, and neither can a call
    // that names a different event.
    return l.id == id && l.event == event && l.webview == webview;
  });
  if (it == listeners_.end())
    return Error("UnknownListener", "no listener " + std::to_string(id) + " for event " + std::string(event));
  listeners_.erase(it);
  return Ok{};
}

void EventHub::forget_webview(std::string_view webview) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview == webview; });
}

std::vector<EventDelivery> EventHub::route(std::string_view event, const EventTarget& target) const {
  std::vector<EventDelivery> out;
  for (const Listener& l : listeners_) {
    if (l.event != event) continue;
    bool reached = false;
    switch (target.kind) {
      case EventTarget::Kind::any: reached = true; break;
      case EventTarget::Kind::window:
        // A listener narrowed to this window hears the event, and so does an unnarrowed listener
        // whose web view lives in the window; a listener narrowed to a web view does not.
        reached = l.filter == target || (l.filter.kind == EventTarget::Kind::any && l.window == target.label);
        break;
      case EventTarget::Kind::webview:
        reached = l.filter == target || (l.filter.kind == EventTarget::Kind::any && l.webview == target.label);
        break;
    }
    if (!reached) continue;
    // Groups by web view in order of first appearance: listeners 11@a1, 21@b1, 12@a2 and 22@b1
    // with an Any target give a1:[11], b1:[21,22], a2:[12].
    auto d = std::find_if(out.begin(), out.end(), [&](const EventDelivery& e) { return e.webview == l.webview; });
    if (d == out.end()) d = out.insert(out.end(), EventDelivery{l.webview, {}});
    d->listeners.emplace_back(l.id, l.callback);
  }
  return out;
}

std::string delivery_script(std::string_view event, const EventDelivery& delivery, const nlohmann::json& payload) {
  nlohmann::json message = {{"event", event}, {"listeners", delivery.listeners}, {"payload", payload}};
  // ensure_ascii: U+2028 and U+2029 and every other non-ASCII character arrive escaped.
  std::string json = message.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // The guard skips the call when the page has not defined its event object.
  return "window.__shell_events__ && window.__shell_events__.deliver(" + json + ");";
}

}  // namespace nurt::shell
