/*
 * Serves the event commands. Each handler reads and checks its payload with a PayloadReader, then
 * hands listening and routing to the EventHub in the shared command state. emit_event is the one
 * way out: it asks the hub which web views a target reaches and evaluates a delivery script in
 * each. The group also subscribes to the backend's reports: it turns window events into "window:"
 * events for that window, and drops a web view's listeners when its page is replaced or its window
 * is destroyed.
 */
#include "shell/commands/event_group.h"

#include "shell/commands/rules/event_name.h"
#include "shell/commands/group_support.h"
#include "shell/commands/rules/window_types.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// Callback ids are JavaScript numbers: integers up to 2^53 - 1 are exact.
constexpr std::uint64_t kMaxCallbackId = (1ull << 53) - 1;

// The name is checked only if reading it succeeded, so a missing or non-string field is reported
// once and not again as invalid.
std::string event_field(PayloadReader& in) {
  std::string name = in.string("event");
  if (in.ok()) {
    if (Status s = check_event_name(name); !s) in.fault("event", "is invalid: " + s.error().message());
  }
  return name;
}

// An absent target, or a null one where the target is optional, means any listener. A required
// target that is absent is reported as missing, and a target that cannot be parsed is reported
// under its field.
EventTarget target_field(PayloadReader& in, bool required) {
  const json* value = in.any("target");
  if (value == nullptr || (!required && value->is_null())) {
    if (required) in.missing("target");
    return EventTarget::any();
  }
  Result<EventTarget> target = parse_event_target(*value);
  if (!target) {
    in.fault("target", target.error().message());
    return EventTarget::any();
  }
  return std::move(target).value();
}

json payload_field(PayloadReader& in) {
  const json* value = in.any("payload");
  return value == nullptr ? json(nullptr) : *value;
}

Result<json> listen(GroupEnvironment& env, const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  EventTarget filter = target_field(in, false);
  // Handler 0 is accepted. Only ids above 2^53 - 1, which a page's number could not hold exactly,
  // are refused.
  std::uint64_t handler = in.unsigned_integer("handler", 0, kMaxCallbackId);
  if (Status s = in.finish(); !s) return std::move(s).error();
  // The payload is checked first, so a bad payload is reported even for a call from outside any
  // web view. The listener is tied to the caller's window and web view.
  if (call.webview_label.empty()) return webview_not_found("of the calling page");
  return json(env.state.events.listen(std::move(event), std::move(filter), std::string(call.window_label),
                                      std::string(call.webview_label), handler));
}

Result<json> unlisten(GroupEnvironment& env, const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  // Listener ids start at 1, so 0 is refused as out of range.
  std::uint64_t id = in.unsigned_integer("eventId", 1, kMaxCallbackId);
  if (Status s = in.finish(); !s) return std::move(s).error();
  // The hub is asked with the caller's web view label, and its refusal gets the field name eventId
  // in front, with its kind kept.
  if (Status s = env.state.events.unlisten(event, id, call.webview_label); !s) {
    return about_field("eventId", s.error());
  }
  return json(nullptr);
}

Result<json> emit(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  json value = payload_field(in);
  if (Status s = in.finish(); !s) return std::move(s).error();
  emit_event(env, event, EventTarget::any(), value);
  return json(nullptr);
}

Result<json> emit_to(GroupEnvironment& env, const json& payload, InvokeContext&) {
  PayloadReader in(payload);
  EventTarget target = target_field(in, true);
  std::string event = event_field(in);
  json value = payload_field(in);
  if (Status s = in.finish(); !s) return std::move(s).error();
  emit_event(env, event, target, value);
  return json(nullptr);
}

// The shell's event for what happened to window `label`.
void emit_window_event(GroupEnvironment& env, std::string_view label, const WindowEvent& e) {
  // Focus, blur and close requests carry a null payload. The others carry the size, the position,
  // the theme or, for a scale change, both the factor and the size.
  std::string_view name;
  json payload = nullptr;
  switch (e.kind) {
    case WindowEvent::Kind::resized: name = "window:resized"; payload = to_json(e.size); break;
    case WindowEvent::Kind::moved: name = "window:moved"; payload = to_json(e.position); break;
    case WindowEvent::Kind::focused: name = "window:focus"; break;
    case WindowEvent::Kind::unfocused: name = "window:blur"; break;
    case WindowEvent::Kind::close_requested: name = "window:close-requested"; break;
    case WindowEvent::Kind::theme_changed: name = "window:theme-changed"; payload = to_json(e.theme); break;
    case WindowEvent::Kind::scale_changed:
      name = "window:scale-changed";
      payload = {{"scaleFactor", e.scale_factor}, {"size", to_json(e.size)}};
      break;
  }
  emit_event(env, name, EventTarget::window(std::string(label)), payload);
}

}  // namespace

// The group subscribes to the reports while it is built, so its followers take their place in the
// order this group is registered among the others.
CommandGroup event_group(GroupEnvironment& env, BackendEvents& events) {
  CommandGroup group{"event"};
  group.add("listen", with_environment(env, listen));
  group.add("unlisten", with_environment(env, unlisten));
  group.add("emit", with_environment(env, emit));
  group.add("emit_to", with_environment(env, emit_to));

  // Each window holds one web view, under the window's label.
  events.window_destroyed.add(group.name(), [&env](std::string_view label) { env.state.events.forget_webview(label); });
  events.window_event.add(group.name(),
                          [&env](std::string_view label, const WindowEvent& e) { emit_window_event(env, label, e); });
  // Listeners belong to the page that registered them; the next page starts without any.
  events.page_committed.add(group.name(), [&env](std::string_view label) { env.state.events.forget_webview(label); });
  return group;
}

void emit_event(GroupEnvironment& env, std::string_view event, const EventTarget& target, const json& payload) {
  for (const EventDelivery& delivery : env.state.events.route(event, target)) {
    // A web view that is gone has no listeners left to miss the event.
    (void)env.backend.evaluate_script(delivery.webview, delivery_script(event, delivery, payload));
  }
}

}  // namespace nurt::shell
