// The event group: pages listen for events and emit them to each other, and the shell emits
// its window events and menu activations the same way. Deliveries go to the page's handlers
// through its event script (event_script.js), which the shell adds to every frame.
//
//   listen {event, target?, handler}  -> listener id; handler is the page's callback id
//   unlisten {event, eventId}         -> null
//   emit {event, payload?}            -> null; to every listener of the event
//   emit_to {target, event, payload?} -> null; target {"kind": "Any" | "Window" | "WebView", "label"}
//
// Event names hold only letters, digits, "-", "/", ":" and "_" (see event_name.h). The
// shell's own events:
//   "window:resized" {width, height}   "window:moved" {x, y}   "window:focus"   "window:blur"
//   "window:close-requested"   "window:theme-changed" "light" | "dark"
//   "window:scale-changed" {scaleFactor, size}   "menu:activated" {id, rid, checked?}
// each sent to the window it concerns.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/bridge/command_registry.h"
#include "shell/commands/backend_events.h"
#include "shell/commands/rules/event_hub.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

// Also follows `events`: a window's events become the shell's events for it, and the listeners
// of a page are dropped when its document is replaced or its window is gone.
CommandGroup event_group(GroupEnvironment& env, BackendEvents& events);

// Hands `event` to every listener `target` reaches. `event` must be a valid event name.
void emit_event(GroupEnvironment& env, std::string_view event, const EventTarget& target, const nlohmann::json& payload);

}  // namespace nurt::shell
