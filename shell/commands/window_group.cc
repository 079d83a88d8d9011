/*
 * Registers the window group's commands. Most come from `query`, which reads the optional window
 * label, refuses a bad payload, takes a snapshot of the window's state from the backend, pairs it
 * with the configured description of the same label, and passes both to a small projection. The
 * monitor commands ask the backend for the monitor list on each call. `internal_toggle_maximize`
 * is the only command that changes a window, and it runs the same checks first.
 */
#include "shell/commands/window_group.h"

#include <algorithm>

#include "shell/commands/group_support.h"
#include "shell/commands/rules/window_types.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

// Screen coordinates far beyond any display, yet exact in a double.
constexpr double kMaxCoordinate = 1e9;

// A linear search whose first match wins; null when no configured window has this label, which the
// rules below treat as not maximizable, not minimizable and not pinned on top.
const WindowDescription* description_of(const ApplicationContext& context, std::string_view label) {
  for (const WindowDescription& d : context.configuration.app.windows)
    if (d.label == label) return &d;
  return nullptr;
}

// Bundles what a projection needs: the label, a snapshot of the backend's state taken for this one
// call, and the description, which may be null.
struct Window {
  std::string label;
  WindowState state;
  const WindowDescription* description;  // what it was built from; may be null
};

// A query about the window a payload {label?} names.
template <class Answer>
CommandHandler query(GroupEnvironment& env, Answer answer) {
  // The environment is captured by reference and must outlive the handlers; each call takes a
  // fresh state, so answers reflect the backend at that moment.
  return [&env, answer](const json& payload, InvokeContext& call) -> Result<json> {
    PayloadReader in(payload);
    std::string label = window_label(in, call);
    if (Status s = in.finish(); !s) return std::move(s).error();
    std::optional<WindowState> state = env.backend.window_state(label);
    if (!state) return window_not_found(label);
    // The description is looked up by the same label; a null one makes maximizable and minimizable
    // answer false.
    Window window{label, std::move(*state), description_of(env.context, label)};
    return json(answer(window));
  };
}

// GTK can read these back from no window: the shell grants no command that changes them, so
// the description the window was built from still holds. A window manager that reports
// keep-above has the last word on always-on-top.
bool maximizable(const Window& w) { return w.description != nullptr && w.description->maximizable; }
// The same rule as maximizable: false when the window has no description.
bool minimizable(const Window& w) { return w.description != nullptr && w.description->minimizable; }
// A reported value wins even when it is false. For example, a window manager reporting false gives
// false though the description says true; only when nothing is reported is the description used.
bool always_on_top(const Window& w) {
  if (w.state.always_on_top) return *w.state.always_on_top;
  return w.description != nullptr && w.description->always_on_top;
}

// Null when the backend places the window on no monitor.
json monitor_or_null(const std::optional<MonitorInfo>& m) { return m ? to_json(*m) : json(nullptr); }

}  // namespace

CommandGroup window_group(GroupEnvironment& env) {
  CommandGroup group{"window"};
  group.add("get_all_windows", [&env](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    // Answers from the labels held in the environment, without asking the backend.
    return json(env.window_labels);
  });
  // Each projection reads one field of the state snapshot, except maximizable, minimizable and
  // always-on-top, which also consult the description.
  group.add("scale_factor", query(env, [](const Window& w) { return json(w.state.scale_factor); }));
  group.add("inner_position", query(env, [](const Window& w) { return to_json(w.state.inner_position); }));
  group.add("outer_position", query(env, [](const Window& w) { return to_json(w.state.outer_position); }));
  group.add("inner_size", query(env, [](const Window& w) { return to_json(w.state.inner_size); }));
  group.add("outer_size", query(env, [](const Window& w) { return to_json(w.state.outer_size); }));
  group.add("is_fullscreen", query(env, [](const Window& w) { return json(w.state.fullscreen); }));
  group.add("is_minimized", query(env, [](const Window& w) { return json(w.state.minimized); }));
  group.add("is_maximized", query(env, [](const Window& w) { return json(w.state.maximized); }));
  group.add("is_focused", query(env, [](const Window& w) { return json(w.state.focused); }));
  group.add("is_decorated", query(env, [](const Window& w) { return json(w.state.decorated); }));
  group.add("is_resizable", query(env, [](const Window& w) { return json(w.state.resizable); }));
  group.add("is_maximizable", query(env, [](const Window& w) { return json(maximizable(w)); }));
  group.add("is_minimizable", query(env, [](const Window& w) { return json(minimizable(w)); }));
  group.add("is_closable", query(env, [](const Window& w) { return json(w.state.closable); }));
  group.add("is_visible", query(env, [](const Window& w) { return json(w.state.visible); }));
  group.add("is_enabled", query(env, [](const Window& w) { return json(w.state.enabled); }));
  group.add("is_always_on_top", query(env, [](const Window& w) { return json(always_on_top(w)); }));
  group.add("title", query(env, [](const Window& w) { return json(w.state.title); }));
  group.add("theme", query(env, [](const Window& w) { return to_json(w.state.theme); }));

  group.add("current_monitor", [&env](const json& payload, InvokeContext& call) -> Result<json> {
    PayloadReader in(payload);
    std::string label = window_label(in, call);
    if (Status s = in.finish(); !s) return std::move(s).error();
    // An unknown label is an error, while an existing window that lies on no monitor answers null.
    if (!env.backend.window_state(label)) return window_not_found(label);
    return monitor_or_null(env.backend.window_monitor(label));
  });
  group.add("primary_monitor", [&env](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    std::vector<MonitorInfo> all = env.backend.monitors();
    // The first monitor flagged primary is returned; null when none is flagged.
    auto primary = std::find_if(all.begin(), all.end(), [](const MonitorInfo& m) { return m.primary; });
    return primary == all.end() ? json(nullptr) : to_json(*primary);
  });
  group.add("available_monitors", [&env](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    json out = json::array();
    for (const MonitorInfo& m : env.backend.monitors()) out.push_back(to_json(m));
    return out;
  });
  group.add("monitor_from_point", [&env](const json& payload, InvokeContext&) -> Result<json> {
    PayloadReader in(payload);
    // Both coordinates are read before `finish`, so only the first fault is reported; a value that
    // is not a number, not finite or beyond ±1e9 faults.
    double x = in.number("x", -kMaxCoordinate, kMaxCoordinate);
    double y = in.number("y", -kMaxCoordinate, kMaxCoordinate);
    if (Status s = in.finish(); !s) return std::move(s).error();
    // The list is kept in a local because monitor_at returns a pointer into it, and that pointer
    // must stay valid until it is converted.
    std::vector<MonitorInfo> all = env.backend.monitors();
    const MonitorInfo* m = monitor_at(all, x, y);
    return m == nullptr ? json(nullptr) : to_json(*m);
  });
  group.add("cursor_position", [&env](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    std::optional<PhysicalPosition> at = env.backend.cursor_position();
    // A missing pointer is an error of kind "NoPointer", not a null answer.
    if (!at) return Error("NoPointer", "the display has no pointer");
    return to_json(*at);
  });
  group.add("internal_toggle_maximize", [&env](const json& payload, InvokeContext& call) -> Result<json> {
    PayloadReader in(payload);
    std::string label = window_label(in, call);
    if (Status s = in.finish(); !s) return std::move(s).error();
    std::optional<WindowState> state = env.backend.window_state(label);
    if (!state) return window_not_found(label);
    Window window{label, *state, description_of(env.context, label)};
    // The same rule as a title bar's double click: only a window the user may resize and
    // maximise changes.
    if (window.state.resizable && maximizable(window)) {
      // A failed toggle is passed on as the error; a window that is not resizable or not
      // maximizable skips the backend call entirely.
      if (Status s = env.backend.toggle_maximize(label); !s) return std::move(s).error();
    }
    // Null in both cases, so the caller cannot tell whether the window changed.
    return json(nullptr);
  });
  return group;
}

}  // namespace nurt::shell
