// The description of one window and the web view inside it, from which the shell creates
// both. Sizes and positions are logical pixels.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"
#include "shell/records/url.h"

namespace nurt::shell {

// What a window loads: an external http(s) address, a path at the application's own
// origin, or an address of another scheme that a registered protocol serves.
struct ExternalAddress {
  Url url;
  bool operator==(const ExternalAddress&) const = default;
};
struct AppPath {
  std::filesystem::path path;
  bool operator==(const AppPath&) const = default;
};
struct CustomProtocolAddress {
  Url url;
  bool operator==(const CustomProtocolAddress&) const = default;
};
using WindowUrl = std::variant<ExternalAddress, AppPath, CustomProtocolAddress>;

// An absolute URL becomes external (http, https) or custom-protocol (any other scheme);
// anything else is taken as an application path.
Result<WindowUrl> parse_window_url(std::string_view text);

struct OverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const OverflowMargin&) const = default;
};
using PreventOverflow = std::variant<bool, OverflowMargin>;

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { default_style, fluent_overlay };
enum class ThrottlingPolicy { disabled, suspend, throttle };

struct Color {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Color&) const = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

enum class WindowEffect {
  appearance_based, light, dark, medium_light, ultra_dark, titlebar, selection, menu, popover,
  sidebar, header_view, sheet, window_background, hud_window, full_screen_ui, tooltip,
  content_background, under_window_background, under_page_background, mica, mica_dark,
  mica_light, tabbed, tabbed_dark, tabbed_light, blur, acrylic,
};
enum class WindowEffectState { follows_window_active_state, active, inactive };

struct WindowEffects {
  std::vector<WindowEffect> effects;
  std::optional<WindowEffectState> state;
  std::optional<double> radius;
  std::optional<Color> color;
  bool operator==(const WindowEffects&) const = default;
};

// Fields in declaration order; `kWindowKeys` gives each its key and alternative keys.
struct WindowDescription {
  std::string label;
  bool create = true;
  WindowUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<ThrottlingPolicy> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::filesystem::path> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_style;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;

  bool operator==(const WindowDescription&) const = default;
};

struct WindowKey {
  std::string_view key;
  std::array<std::string_view, 2> alternatives;  // unused slots are empty
};

inline constexpr std::size_t kWindowFieldCount = 61;
extern const std::array<WindowKey, kWindowFieldCount> kWindowKeys;

// The description as keys and values, in field order, each under its key. Absent optional
// fields are null.
nlohmann::ordered_json window_fields(const WindowDescription& window);

// The key a field name of a written description stands for: the key itself or one of its
// alternatives. Nothing for a name that is neither.
std::optional<std::string_view> canonical_window_key(std::string_view name);

}  // namespace nurt::shell
