#include "context/grant_table.h"

#include <span>
#include <string>

#include "context/configuration.h"
#include "context/permission_catalog.h"
#include "runtime/failure.h"

namespace nurt::context {
namespace {

// The commands that the catalogue's "core" default set reaches: of each group, the commands
// whose allow permission is in the group's default set. A test holds the two in agreement.

constexpr std::string_view kApp[] = {
    "bundle_type", "identifier", "name", "register_listener", "remove_listener", kShellVersionCommand,
    "supports_multiple_windows", "version",
};
constexpr std::string_view kEvent[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kMenu[] = {
    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
    "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
    "set_checked", "set_enabled", "set_icon", "set_text", "text",
};
constexpr std::string_view kPath[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kTray[] = {
    "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
    "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
    "set_title", "set_tooltip", "set_visible",
};
constexpr std::string_view kWebview[] = {
    "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size",
};
constexpr std::string_view kWindow[] = {
    "activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme",
    "title",
};

struct GrantedGroup {
  std::string_view group;
  std::span<const std::string_view> commands;
};

// Groups and commands both ascend, and no group name is a prefix of another, so walking
// them in this order inserts the keys in ascending byte order.
constexpr GrantedGroup kGranted[] = {
    {"app", kApp},   {"event", kEvent}, {"image", kImage},     {"menu", kMenu},     {"path", kPath},
    {"resources", kResources}, {"tray", kTray}, {"webview", kWebview}, {"window", kWindow},
};

constexpr bool keys_ascend() {
  for (std::size_t i = 0; i < std::size(kGranted); ++i) {
    const GrantedGroup& g = kGranted[i];
    for (std::size_t j = 1; j < g.commands.size(); ++j) {
      if (!(g.commands[j - 1] < g.commands[j])) return false;
    }
    if (i > 0) {
      std::string_view before = kGranted[i - 1].group;
      if (!(before < g.group) || g.group.starts_with(before)) return false;
    }
  }
  return true;
}
static_assert(keys_ascend(), "the grant keys are listed in ascending order without repeats");

}  // namespace

shell::CommandGrantTable build_grant_table(std::optional<GrantPatternOverride> override_for_test) {
  shell::CommandGrantTable table;
  std::size_t number = 0;
  for (const GrantedGroup& g : kGranted) {
    for (std::string_view command : g.commands) {
      ++number;
      std::string key;
      key.reserve(7 + g.group.size() + 1 + command.size());
      key += "plugin:";
      key += g.group;
      key += '|';
      key += command;

      // Each grant compiles its own pattern: every one of them is a step that must succeed.
      std::string_view pattern_text = kMainWindowLabel;
      if (override_for_test && override_for_test->grant_number == number) pattern_text = override_for_test->pattern;
      shell::CommandGrant grant;
      grant.execution_context = shell::LocalExecution{};
      grant.window_patterns.push_back(runtime::require_success(shell::GlobPattern::parse(pattern_text)));
      grant.scope_key = std::nullopt;

      std::vector<shell::CommandGrant> grants;
      grants.push_back(std::move(grant));
      // The keys ascend (see kGranted), so each goes at the table's end.
      table.emplace_hint(table.end(), std::move(key), std::move(grants));
    }
  }
  return table;
}

}  // namespace nurt::context
