#include "shell/commands/event_group.h"

#include "shell/application.h"
#include "shell/commands/event_name.h"
#include "shell/commands/group_support.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// Callback ids are JavaScript numbers: integers up to 2^53 - 1 are exact.
constexpr std::uint64_t kMaxCallbackId = (1ull << 53) - 1;

std::string event_field(PayloadReader& in) {
  std::string name = in.string("event");
  if (in.ok()) {
    if (Status s = check_event_name(name); !s) in.fault("event", "is invalid: " + s.error().message());
  }
  return name;
}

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

Result<json> listen(const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  EventTarget filter = target_field(in, false);
  std::uint64_t handler = in.unsigned_integer("handler", 0, kMaxCallbackId);
  if (Status s = in.finish(); !s) return std::move(s).error();
  if (call.webview_label.empty()) return webview_not_found("of the calling page");
  return json(call.app.command_state().events.listen(std::move(event), std::move(filter), std::string(call.window_label),
                                                     std::string(call.webview_label), handler));
}

Result<json> unlisten(const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  std::uint64_t id = in.unsigned_integer("eventId", 1, kMaxCallbackId);
  if (Status s = in.finish(); !s) return std::move(s).error();
  if (Status s = call.app.command_state().events.unlisten(event, id, call.webview_label); !s) {
    return about_field("eventId", s.error());
  }
  return json(nullptr);
}

Result<json> emit(const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  std::string event = event_field(in);
  json value = payload_field(in);
  if (Status s = in.finish(); !s) return std::move(s).error();
  emit_event(call.app, event, EventTarget::any(), value);
  return json(nullptr);
}

Result<json> emit_to(const json& payload, InvokeContext& call) {
  PayloadReader in(payload);
  EventTarget target = target_field(in, true);
  std::string event = event_field(in);
  json value = payload_field(in);
  if (Status s = in.finish(); !s) return std::move(s).error();
  emit_event(call.app, event, target, value);
  return json(nullptr);
}

}  // namespace

CommandGroup event_group() {
  CommandGroup group{"event"};
  group.add("listen", listen);
  group.add("unlisten", unlisten);
  group.add("emit", emit);
  group.add("emit_to", emit_to);
  return group;
}

void emit_event(Application& app, std::string_view event, const EventTarget& target, const json& payload) {
  for (const EventDelivery& delivery : app.command_state().events.route(event, target)) {
    // A web view that is gone has no listeners left to miss the event.
    (void)app.backend().evaluate_script(delivery.webview, delivery_script(event, delivery, payload));
  }
}

void emit_window_event(Application& app, std::string_view label, const WindowEvent& e) {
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
  emit_event(app, name, EventTarget::window(std::string(label)), payload);
}

}  // namespace nurt::shell
