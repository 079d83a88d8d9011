// The keys and mouse buttons a window of the shell answers to, as a browser window does, and
// what each one does. One table, read by the toolkit side: it names the key of an event, then
// asks which row it is.
//
// A key goes to the page first: only a key the page leaves (no preventDefault() on its
// keydown) reaches the rows marked `page_first`. The rows marked `shell_first` are keys the
// engine keeps for itself and never hands back, so the shell takes them before the page.
// The zoom rows count only in a window whose description enables its zoom keys.
//
//   const KeyRow* row = find_key_row(Key::letter_r, Modifiers{.control = true}, KeyOrder::page_first, false);
//   row->action == KeyAction::reload
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace nurt::shell {

// The keys and buttons of the table, by what they are on the keyboard, whatever the layout
// makes of them.
enum class Key : std::uint8_t {
  f3,
  f5,
  letter_f,
  letter_p,
  letter_r,
  left,
  right,
  browser_back,     // the keyboard's own Back and Forward keys
  browser_forward,
  mouse_back,       // the mouse's side buttons (8 and 9)
  mouse_forward,
  plus,
  equal,
  minus,
  digit_0,
  keypad_add,
  keypad_subtract,
  keypad_0,
  wheel_up,         // one step of the wheel, away from the user
  wheel_down,
};

// The modifiers held with a key. Lock keys are never part of it.
struct Modifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class KeyAction : std::uint8_t {
  reload,
  reload_past_cache,
  find,           // open the find bar, or select its text when it is open
  find_next,      // opens the bar when it is closed
  find_previous,
  print,
  back,
  forward,
  zoom_in,
  zoom_out,
  zoom_reset,
};

enum class KeyOrder : std::uint8_t {
  page_first,   // the page may keep it; the shell acts on what the page leaves
  shell_first,  // the engine would keep it: the shell acts before the page sees it
};

struct KeyRow {
  Key key;
  Modifiers modifiers;
  KeyAction action;
  KeyOrder order = KeyOrder::page_first;
  bool zoom = false;  // only where the description enables the zoom keys
};

// Every row, in one constant table.
std::span<const KeyRow> key_rows();

// The row for `key` held with exactly `modifiers` and taken at `order`; none when the key is
// not the shell's there. Zoom rows count only when `zoom_keys` is true.
const KeyRow* find_key_row(Key key, Modifiers modifiers, KeyOrder order, bool zoom_keys);

// The page's zoom level after a zoom action: a step of 1.2 in or out, between 0.2 and 5, or
// back to 1. Other actions leave it as it is.
double zoom_level_after(KeyAction action, double level);
inline constexpr double kZoomStep = 1.2;
inline constexpr double kSmallestZoom = 0.2;
inline constexpr double kLargestZoom = 5.0;

// Turns the wheel's movement into whole steps: a wheel that moves in notches gives one step a
// notch, a smooth one (a touchpad) a step for each notch's worth of movement it adds up.
class WheelSteps {
 public:
  // Adds `delta` (in notches; negative is away from the user) and returns the whole steps it
  // completes, negative away from the user.
  int add(double delta);
  // Forgets a partial step, as when the modifier is let go.
  void reset() { pending_ = 0; }

 private:
  double pending_ = 0;
};

}  // namespace nurt::shell
