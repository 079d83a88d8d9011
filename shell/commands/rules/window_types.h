// The rules over the window records the backend reports (shell/backend/window_records.h):
// which monitor holds a point, and the records as page values.
#pragma once

#include <span>

#include <nlohmann/json.hpp>

#include "shell/backend/window_records.h"

namespace nurt::shell {

// The first monitor whose area holds the point; nothing when none does.
const MonitorInfo* monitor_at(std::span<const MonitorInfo> monitors, double x, double y);

// {"x":..,"y":..}, {"width":..,"height":..}, "light" or "dark", and the monitor record
// {"name", "position", "size", "workArea": {"position", "size"}, "scaleFactor"}.
nlohmann::json to_json(const PhysicalPosition& p);
nlohmann::json to_json(const PhysicalSize& s);
nlohmann::json to_json(WindowTheme theme);
nlohmann::json to_json(const MonitorInfo& m);

}  // namespace nurt::shell
