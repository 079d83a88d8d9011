/*
 * Registers the webview group: one handler lists every web view with its window's label, and two
 * geometry queries come from one template. That template reads the optional label, refuses a bad
 * payload, asks the backend for the geometry and hands it to a small projection.
 */
#include "shell/commands/webview_group.h"

#include "shell/commands/group_support.h"
#include "shell/commands/rules/window_types.h"

namespace nurt::shell {
namespace {

using nlohmann::json;

template <class Answer>
CommandHandler geometry_query(Backend& backend, Answer answer) {
  // The backend is captured by reference, so it must outlive every handler in the group; the
  // projection is copied into the closure.
  return [&backend, answer](const json& payload, InvokeContext& call) -> Result<json> {
    PayloadReader in(payload);
    std::string label = webview_label(in, call);
    // Finishing before the backend is asked means a payload with a bad or unknown field never
    // reaches the backend.
    if (Status s = in.finish(); !s) return std::move(s).error();
    std::optional<WebViewGeometry> geometry = backend.webview_geometry(label);
    // A label with no web view gives a not-found error, not null.
    if (!geometry) return webview_not_found(label);
    return answer(*geometry);
  };
}

}  // namespace

CommandGroup webview_group(GroupEnvironment& env) {
  CommandGroup group{"webview"};
  group.add("get_all_webviews", [&env](const json& payload, InvokeContext&) -> Result<json> {
    if (Status s = no_arguments(payload); !s) return std::move(s).error();
    json out = json::array();
    for (const WebViewInfo& v : env.backend.all_webviews())
      out.push_back({{"label", v.label}, {"windowLabel", v.window_label}});
    return out;
  });
  group.add("webview_position", geometry_query(env.backend, [](const WebViewGeometry& g) { return to_json(g.position); }));
  group.add("webview_size", geometry_query(env.backend, [](const WebViewGeometry& g) { return to_json(g.size); }));
  return group;
}

}  // namespace nurt::shell
