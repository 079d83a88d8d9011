// What several command groups share: handlers bound to the groups' environment, finishing a
// payload, naming the window a call is about, and errors that name their field.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"
#include "shell/commands/rules/payload.h"

namespace nurt::shell {

using GroupHandler = Result<nlohmann::json> (*)(GroupEnvironment& env, const nlohmann::json& payload, InvokeContext& call);

// `handler` as a command handler that works on `env`, which must outlive it.
CommandHandler with_environment(GroupEnvironment& env, GroupHandler handler);

// For commands that take nothing: Ok for {} only.
Status no_arguments(const nlohmann::json& payload);

// The label a call names in `field`, or the calling page's own window (or web view) when the
// field is absent. Errors for a call from outside any window.
std::string window_label(PayloadReader& in, const InvokeContext& call, std::string_view field = "label");
std::string webview_label(PayloadReader& in, const InvokeContext& call, std::string_view field = "label");

Error window_not_found(std::string_view label);
Error webview_not_found(std::string_view label);

// `error` with the field it is about in front of its message, its kind kept.
Error about_field(std::string_view field, const Error& error);

}  // namespace nurt::shell
