/*
 * Helpers shared by the command groups: binding handlers to an environment, checking empty
 * payloads, and resolving a payload's label field against the calling page.
 */
#include "shell/commands/group_support.h"

namespace nurt::shell {

// The environment is captured by reference and the function pointer by value.
CommandHandler with_environment(GroupEnvironment& env, GroupHandler handler) {
  return [&env, handler](const nlohmann::json& payload, InvokeContext& call) { return handler(env, payload, call); };
}

Status no_arguments(const nlohmann::json& payload) { return PayloadReader(payload).finish(); }

// A named label wins. An empty one is reported but still returned. Without a named label the
// caller's window is used, and an empty caller label is reported.
std::string window_label(PayloadReader& in, const InvokeContext& call, std::string_view field) {
  std::optional<std::string> named = in.optional_string(field);
  if (named) {
    if (named->empty()) in.fault(field, "must not be empty");
    return *named;
  }
  if (call.window_label.empty()) in.fault(field, "is needed: the call comes from no window");
  return std::string(call.window_label);
}

std::string webview_label(PayloadReader& in, const InvokeContext& call, std::string_view field) {
  std::optional<std::string> named = in.optional_string(field);
  if (named) {
    if (named->empty()) in.fault(field, "must not be empty");
    return *named;
  }
  if (call.webview_label.empty()) in.fault(field, "is needed: the call comes from no web view");
  return std::string(call.webview_label);
}

Error window_not_found(std::string_view label) {
  return Error("WindowNotFound", "window " + std::string(label) + " not found");
}

Error webview_not_found(std::string_view label) {
  return Error("WebviewNotFound", "webview " + std::string(label) + " not found");
}

// For example, field eventId and message m give: field "eventId": m.
Error about_field(std::string_view field, const Error& error) {
  return Error(error.kind(), "field \"" + std::string(field) + "\": " + error.message());
}

}  // namespace nurt::shell
