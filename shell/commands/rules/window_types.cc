/*
 * Finds the monitor holding a screen point and turns window records into the JSON objects pages
 * read.
 */
#include "shell/commands/rules/window_types.h"

namespace nurt::shell {

const MonitorInfo* monitor_at(std::span<const MonitorInfo> monitors, double x, double y) {
  for (const MonitorInfo& m : monitors) {
    double left = m.position.x, top = m.position.y;
    // Each area is half-open: the left and top edges are inside and the right and bottom edges are
    // not. For example, x = 1920 on a 1920-wide monitor at x 0 falls outside it, and where areas
    // overlap the first monitor in the span wins.
    if (x >= left && y >= top && x < left + m.size.width && y < top + m.size.height) return &m;
  }
  return nullptr;
}

nlohmann::json to_json(const PhysicalPosition& p) { return {{"x", p.x}, {"y", p.y}}; }

nlohmann::json to_json(const PhysicalSize& s) { return {{"width", s.width}, {"height", s.height}}; }

nlohmann::json to_json(WindowTheme theme) { return theme == WindowTheme::dark ? "dark" : "light"; }

nlohmann::json to_json(const MonitorInfo& m) {
  return {
      {"name", m.name ? nlohmann::json(*m.name) : nlohmann::json(nullptr)},
      {"position", to_json(m.position)},
      {"size", to_json(m.size)},
      {"workArea", {{"position", to_json(m.work_position)}, {"size", to_json(m.work_size)}}},
      {"scaleFactor", m.scale_factor},
  };
}

}  // namespace nurt::shell
