/*
 * Checks the key table from four sides. It tests find_key_row against cases that vary key,
 * modifiers, order and the zoom flag one at a time. It tests the table itself, that no two rows
 * could answer the same lookup. It tests zoom_level_after's steps and limits, and how WheelSteps
 * turns fractions of a notch into whole steps. The expected actions follow the table's rows, so a
 * changed row shows up here first.
 */
#include "shell/keys/key_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nurt::shell {
namespace {

// The same modifier sets the table uses. kControlAlt and kSuper appear in no row; they show that
// an extra modifier is a miss, since modifiers must match exactly.
constexpr Modifiers kNone{};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kControlShift{.control = true, .shift = true};
constexpr Modifiers kControlAlt{.control = true, .alt = true};
constexpr Modifiers kSuper{.super = true};

// expected is nullopt where the lookup must return null.
struct Case {
  const char* name;
  Key key;
  Modifiers modifiers;
  KeyOrder order;
  bool zoom_keys;
  std::optional<KeyAction> expected;
};

// Short names keep each case on one line.
constexpr auto page = KeyOrder::page_first;
constexpr auto shell = KeyOrder::shell_first;

// Many cases repeat a row's key with one condition changed (the other order, an extra modifier,
// zoom keys off) to show that each condition of the lookup must hold. Ctrl+plus without zoom keys
// uses the shifted form, a row that does exist when zoom keys are on.
const Case kCases[] = {
    {"F5 reloads", Key::f5, kNone, page, false, KeyAction::reload},
    {"Ctrl+R reloads", Key::letter_r, kControl, page, false, KeyAction::reload},
    {"Shift+F5 reloads past the cache", Key::f5, kShift, page, false, KeyAction::reload_past_cache},
    {"Ctrl+Shift+R reloads past the cache", Key::letter_r, kControlShift, page, false, KeyAction::reload_past_cache},
    {"R alone is the page's typing", Key::letter_r, kNone, page, false, std::nullopt},
    {"Ctrl+Alt+R is no reload", Key::letter_r, kControlAlt, page, false, std::nullopt},
    {"Ctrl+F5 is not in the table", Key::f5, kControl, page, false, std::nullopt},
    {"Super+F5 is the desktop's", Key::f5, kSuper, page, false, std::nullopt},
    {"Ctrl+F finds", Key::letter_f, kControl, page, false, KeyAction::find},
    {"F3 goes to the next match", Key::f3, kNone, page, false, KeyAction::find_next},
    {"Shift+F3 goes to the previous match", Key::f3, kShift, page, false, KeyAction::find_previous},
    {"Ctrl+P prints", Key::letter_p, kControl, page, false, KeyAction::print},
    {"Ctrl+Shift+P does not print", Key::letter_p, kControlShift, page, false, std::nullopt},
    // What the engine keeps comes before the page, and only there.
    {"Alt+Left goes back before the page", Key::left, kAlt, shell, false, KeyAction::back},
    {"Alt+Right goes forward before the page", Key::right, kAlt, shell, false, KeyAction::forward},
    {"Alt+Left is not asked for after the page", Key::left, kAlt, page, false, std::nullopt},
    {"Left alone moves the caret", Key::left, kNone, shell, false, std::nullopt},
    {"Ctrl+Alt+Left is the desktop's", Key::left, kControlAlt, shell, false, std::nullopt},
    {"the mouse's back button", Key::mouse_back, kNone, shell, false, KeyAction::back},
    {"the mouse's forward button", Key::mouse_forward, kNone, shell, false, KeyAction::forward},
    {"the keyboard's Back key, after the page", Key::browser_back, kNone, page, false, KeyAction::back},
    {"the keyboard's Forward key, after the page", Key::browser_forward, kNone, page, false, KeyAction::forward},
    {"F5 is never taken before the page", Key::f5, kNone, shell, false, std::nullopt},
    {"Ctrl+P is never taken before the page", Key::letter_p, kControl, shell, false, std::nullopt},
    // The zoom rows, off unless the description enables them.
    {"Ctrl+plus without zoom keys", Key::plus, kControlShift, page, false, std::nullopt},
    {"Ctrl+minus without zoom keys", Key::minus, kControl, page, false, std::nullopt},
    {"Ctrl+0 without zoom keys", Key::digit_0, kControl, page, false, std::nullopt},
    {"Ctrl+wheel without zoom keys", Key::wheel_up, kControl, page, false, std::nullopt},
    {"Ctrl+plus (shifted)", Key::plus, kControlShift, page, true, KeyAction::zoom_in},
    {"Ctrl+plus (its own key)", Key::plus, kControl, page, true, KeyAction::zoom_in},
    {"Ctrl+= is the plus key unshifted", Key::equal, kControl, page, true, KeyAction::zoom_in},
    {"Ctrl+keypad plus", Key::keypad_add, kControl, page, true, KeyAction::zoom_in},
    {"Ctrl+minus", Key::minus, kControl, page, true, KeyAction::zoom_out},
    {"Ctrl+keypad minus", Key::keypad_subtract, kControl, page, true, KeyAction::zoom_out},
    {"Ctrl+0", Key::digit_0, kControl, page, true, KeyAction::zoom_reset},
    {"Ctrl+keypad 0", Key::keypad_0, kControl, page, true, KeyAction::zoom_reset},
    {"Ctrl+wheel away", Key::wheel_up, kControl, page, true, KeyAction::zoom_in},
    {"Ctrl+wheel towards", Key::wheel_down, kControl, page, true, KeyAction::zoom_out},
    {"the wheel alone scrolls", Key::wheel_up, kNone, page, true, std::nullopt},
    {"minus alone is typing", Key::minus, kNone, page, true, std::nullopt},
    {"zoom keys are page first", Key::minus, kControl, shell, true, std::nullopt},
    {"zoom keys leave the other rows alone", Key::f5, kNone, page, true, KeyAction::reload},
};

TEST(KeyTable, FindsTheRowOfEachKey) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const KeyRow* row = find_key_row(c.key, c.modifiers, c.order, c.zoom_keys);
    // ASSERT ends the case before a null row is read.
    ASSERT_EQ(row != nullptr, c.expected.has_value());
    if (row != nullptr) {
      EXPECT_EQ(row->action, *c.expected);
    }
  }
}

// find_key_row returns the first match, so a second row with the same key, modifiers and order
// would never be found. The zoom flag is left out of the comparison, so rows that differ only in
// it are still refused.
TEST(KeyTable, NoKeyHasTwoRows) {
  const auto rows = key_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      SCOPED_TRACE("rows " + std::to_string(i) + " and " + std::to_string(j));
      EXPECT_FALSE(rows[i].key == rows[j].key && rows[i].modifiers == rows[j].modifiers && rows[i].order == rows[j].order);
    }
  }
}

TEST(KeyTable, ZoomStepsStayBetweenTheLimits) {
  struct Step {
    KeyAction action;
    double from;
    double to;
  };
  const Step steps[] = {
      {KeyAction::zoom_in, 1.0, 1.2},   {KeyAction::zoom_in, 1.2, 1.44},
      {KeyAction::zoom_out, 1.0, 1.0 / 1.2}, {KeyAction::zoom_in, 4.5, 5.0},
      {KeyAction::zoom_in, 5.0, 5.0},   {KeyAction::zoom_out, 0.22, 0.2},
      {KeyAction::zoom_out, 0.2, 0.2},  {KeyAction::zoom_reset, 3.7, 1.0},
      {KeyAction::zoom_reset, 0.2, 1.0}, {KeyAction::reload, 2.0, 2.0},
      // A level the engine holds outside the range comes back into it.
      {KeyAction::zoom_out, 9.0, 5.0},  {KeyAction::zoom_in, 0.05, 0.2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.from));
    EXPECT_DOUBLE_EQ(zoom_level_after(s.action, s.from), s.to);
  }
  // From the smallest to the largest and back, every step a change until the limit.
  double level = 1.0;
  // From 1.0, 1.2^8 is about 4.30 and 1.2^9 about 5.16, which is held at 5, so nine steps reach
  // the top.
  int steps_in = 0;
  // The loop ends once a step leaves the level unchanged, which happens only at the limit.
  while (zoom_level_after(KeyAction::zoom_in, level) != level) {
    level = zoom_level_after(KeyAction::zoom_in, level);
    ++steps_in;
  }
  // Exact comparison holds because the clamp returns kLargestZoom itself.
  EXPECT_EQ(level, kLargestZoom);
  EXPECT_EQ(steps_in, 9);
}

// Traces: five 0.3s add to 0.3, 0.6, 0.9, then 1.2, which gives one step and keeps about 0.2; the
// last 0.3 raises that to 0.5, no step. 0.9 then -0.5 drops the 0.9 and leaves -0.5; -0.6 brings
// it to -1.1, one step away. 1e9 gives 20 and keeps nothing, so -1e9 gives -20. NaN and infinity
// give 0 and leave nothing pending, so the final 1 gives exactly 1.
TEST(KeyTable, WheelGivesWholeSteps) {
  struct Wheel {
    const char* name;
    std::vector<double> deltas;
    std::vector<int> steps;
  };
  const Wheel cases[] = {
      {"notches", {-1, -1, 1}, {-1, -1, 1}},
      {"a touchpad adds up to a notch", {0.3, 0.3, 0.3, 0.3, 0.3}, {0, 0, 0, 1, 0}},
      {"turning back starts afresh", {0.9, -0.5, -0.6}, {0, 0, -1}},
      {"a long throw is bounded", {1e9, -1e9}, {20, -20}},
      {"nonsense gives nothing", {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1},
       {0, 0, 1}},
  };
  for (const Wheel& c : cases) {
    SCOPED_TRACE(c.name);
    // A new WheelSteps per case, so no remainder carries over from the one before.
    WheelSteps wheel;
    // The index after the message shows which delta went wrong.
    for (std::size_t i = 0; i < c.deltas.size(); ++i) EXPECT_EQ(wheel.add(c.deltas[i]), c.steps[i]) << i;
  }
  // Without reset the two 0.8s would add to 1.6 and give a step; after it the second starts from
  // nothing.
  WheelSteps wheel;
  EXPECT_EQ(wheel.add(0.8), 0);
  wheel.reset();
  EXPECT_EQ(wheel.add(0.8), 0);
}

}  // namespace
}  // namespace nurt::shell
