// What the toolkit reports about windows, web views and monitors, in physical pixels: logical
// pixels times the scale factor. Plain records of the backend seam; the command rules turn
// them into page values (shell/commands/rules/window_types.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nurt::shell {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

enum class WindowTheme { light, dark };

struct WindowState {
  PhysicalPosition inner_position;  // the client area's top left on the screen
  PhysicalPosition outer_position;  // the frame's top left; the client area's without a frame
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  double scale_factor = 1;
  std::string title;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = false;
  bool resizable = false;
  bool closable = false;
  bool visible = false;
  bool enabled = false;
  // Nothing when no window manager says so: the toolkit cannot read it back by itself.
  std::optional<bool> always_on_top;
  WindowTheme theme = WindowTheme::light;
};

struct MonitorInfo {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_position;  // the part of the monitor that panels and docks leave free
  PhysicalSize work_size;
  double scale_factor = 1;
  bool primary = false;
};

struct WebViewInfo {
  std::string label;
  std::string window_label;
};

struct WebViewGeometry {
  PhysicalPosition position;  // in its window's client area
  PhysicalSize size;
};

// What happened to a window, as the backend reports it.
struct WindowEvent {
  enum class Kind { resized, moved, focused, unfocused, close_requested, theme_changed, scale_changed };
  Kind kind;
  PhysicalPosition position;  // moved: the outer position
  PhysicalSize size;          // resized, scale_changed: the inner size
  double scale_factor = 1;    // scale_changed
  WindowTheme theme = WindowTheme::light; // theme_changed
};

}  // namespace nurt::shell
