#include "shell/keys/key_table.h"

#include <algorithm>
#include <cmath>

namespace nurt::shell {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kControlShift{.control = true, .shift = true};

constexpr KeyRow kRows[] = {
    {Key::f5, kNone, KeyAction::reload},
    {Key::letter_r, kControl, KeyAction::reload},
    {Key::f5, kShift, KeyAction::reload_past_cache},
    {Key::letter_r, kControlShift, KeyAction::reload_past_cache},
    {Key::letter_f, kControl, KeyAction::find},
    {Key::f3, kNone, KeyAction::find_next},
    {Key::f3, kShift, KeyAction::find_previous},
    {Key::letter_p, kControl, KeyAction::print},
    // The engine takes Alt+Left and Alt+Right and does nothing with them; the side buttons
    // reach the view's handler before the page.
    {Key::left, kAlt, KeyAction::back, KeyOrder::shell_first},
    {Key::right, kAlt, KeyAction::forward, KeyOrder::shell_first},
    {Key::mouse_back, kNone, KeyAction::back, KeyOrder::shell_first},
    {Key::mouse_forward, kNone, KeyAction::forward, KeyOrder::shell_first},
    {Key::browser_back, kNone, KeyAction::back},
    {Key::browser_forward, kNone, KeyAction::forward},
    // Plus is a shifted key on most layouts, and Ctrl+= is the same key unshifted.
    {Key::plus, kControl, KeyAction::zoom_in, KeyOrder::page_first, true},
    {Key::plus, kControlShift, KeyAction::zoom_in, KeyOrder::page_first, true},
    {Key::equal, kControl, KeyAction::zoom_in, KeyOrder::page_first, true},
    {Key::keypad_add, kControl, KeyAction::zoom_in, KeyOrder::page_first, true},
    {Key::minus, kControl, KeyAction::zoom_out, KeyOrder::page_first, true},
    {Key::keypad_subtract, kControl, KeyAction::zoom_out, KeyOrder::page_first, true},
    {Key::digit_0, kControl, KeyAction::zoom_reset, KeyOrder::page_first, true},
    {Key::keypad_0, kControl, KeyAction::zoom_reset, KeyOrder::page_first, true},
    {Key::wheel_up, kControl, KeyAction::zoom_in, KeyOrder::page_first, true},
    {Key::wheel_down, kControl, KeyAction::zoom_out, KeyOrder::page_first, true},
};

}  // namespace

std::span<const KeyRow> key_rows() { return kRows; }

const KeyRow* find_key_row(Key key, Modifiers modifiers, KeyOrder order, bool zoom_keys) {
  for (const KeyRow& row : kRows) {
    if (row.key == key && row.modifiers == modifiers && row.order == order && (zoom_keys || !row.zoom)) return &row;
  }
  return nullptr;
}

double zoom_level_after(KeyAction action, double level) {
  switch (action) {
    case KeyAction::zoom_in: return std::clamp(level * kZoomStep, kSmallestZoom, kLargestZoom);
    case KeyAction::zoom_out: return std::clamp(level / kZoomStep, kSmallestZoom, kLargestZoom);
    case KeyAction::zoom_reset: return 1.0;
    default: return level;
  }
}

int WheelSteps::add(double delta) {
  if (!std::isfinite(delta)) return 0;
  // A turn back the other way starts afresh instead of first paying off what was left.
  if ((pending_ > 0 && delta < 0) || (pending_ < 0 && delta > 0)) pending_ = 0;
  pending_ += delta;
  const double whole = std::trunc(pending_);
  pending_ -= whole;
  // However far a single event claims to move, a handful of steps is all it gives: the zoom
  // range is only 18 steps wide.
  return static_cast<int>(std::clamp(whole, -20.0, 20.0));
}

}  // namespace nurt::shell
