/*
 * Turns accelerator text into an Accelerator, four modifier flags and a keysym, and writes one
 * back as canonical text. parse_accelerator splits on "+", reads every part but the last as a
 * modifier and the last as the key. keysym maps that key to a letter, a digit, F1 to F24, or a row
 * of kNamedKeys. accelerator_text searches the same table by keysym, so the first matching row
 * fixes the spelling, and that spelling parses back to the same value.
 */
#include "shell/commands/rules/accelerator.h"

#include <array>
#include <optional>
#include <vector>
#include <utility>

namespace nurt::shell {
namespace {

// Named keys: the page's spelling (any case), the keysym, and the canonical spelling.
struct NamedKey {
  std::string_view name;
  std::string_view keysym;
  std::string_view canonical;
};

// Aliases share a keysym and a canonical spelling; "esc" and "escape" both give "Escape", and "-"
// and "minus" both give "Minus". Each canonical spelling, lowered, must itself be a name here, as
// "PageDown" is "pagedown", or the canonical form would not read back.
constexpr std::array<NamedKey, 36> kNamedKeys = {{
    {"enter", "Return", "Enter"}, {"return", "Return", "Enter"}, {"tab", "Tab", "Tab"},
    {"space", "space", "Space"}, {"escape", "Escape", "Escape"}, {"esc", "Escape", "Escape"},
    {"backspace", "BackSpace", "Backspace"}, {"delete", "Delete", "Delete"}, {"del", "Delete", "Delete"},
    {"insert", "Insert", "Insert"}, {"home", "Home", "Home"}, {"end", "End", "End"},
    {"pageup", "Page_Up", "PageUp"}, {"pagedown", "Page_Down", "PageDown"}, {"up", "Up", "Up"},
    {"down", "Down", "Down"}, {"left", "Left", "Left"}, {"right", "Right", "Right"},
    {"arrowup", "Up", "Up"}, {"arrowdown", "Down", "Down"}, {"arrowleft", "Left", "Left"},
    {"arrowright", "Right", "Right"}, {"plus", "plus", "Plus"}, {"minus", "minus", "Minus"},
    {"-", "minus", "Minus"}, {"=", "equal", "="}, {",", "comma", ","}, {".", "period", "."},
    {"/", "slash", "/"}, {";", "semicolon", ";"}, {"'", "apostrophe", "'"}, {"[", "bracketleft", "["},
    {"]", "bracketright", "]"}, {"\\", "backslash", "\\"}, {"`", "grave", "`"}, {"printscreen", "Print", "PrintScreen"},
}};

// Only ASCII A to Z are lowered. Other bytes, such as the UTF-8 bytes of "é", stay as they are and
// then match no name.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Error invalid(std::string what) { return Error("InvalidAccelerator", "invalid accelerator: " + std::move(what)); }

// The keysym of `key`, or nothing.
std::optional<std::string> keysym(std::string_view key) {
  // A single letter or digit is its own keysym, lowered, so "A" and "a" both give "a". A lone "f"
  // is caught here, before the function-key branch. Other single characters go on to the table.
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return std::string(1, c);
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
    if (c >= '0' && c <= '9') return std::string(1, c);
  }
  std::string name = lower(key);
  // Two or three characters starting with "f" are read only as F1 to F24. "F0" and "F25" are out
  // of range, "F05" is refused by the leading-zero test, and "fx" fails on its digit.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return std::nullopt;
      n = n * 10 + (name[i] - '0');
    }
    // A character, not a one-character literal, before the string: g++ 12 warns falsely
    // (-Wrestrict) on the string insert that a literal there inlines.
    if (n >= 1 && n <= 24 && name[1] != '0') return 'F' + std::to_string(n);
    return std::nullopt;
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return std::string(k.keysym);
  return std::nullopt;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text) {
  if (text.empty()) return invalid("it is empty");
  // The length cap comes before splitting, so the parts list stays small.
  if (text.size() > 64) return invalid("it is longer than 64 characters");
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Empty parts are kept: "Ctrl+" splits into "Ctrl" and "", and "Ctrl++" into "Ctrl", "" and "".
  // In the second case the middle "" then fails as not a modifier.
  while (true) {
    std::size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  Accelerator a;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = lower(parts[i]);
    bool* flag = nullptr;
    // All six spellings set the same control flag, so "Cmd+Control+A" counts as control given
    // twice.
    if (m == "ctrl" || m == "control" || m == "cmd" || m == "command" || m == "cmdorctrl" || m == "commandorcontrol") {
      flag = &a.control;
    } else if (m == "shift") {
      flag = &a.shift;
    } else if (m == "alt" || m == "option") {
      flag = &a.alt;
    } else if (m == "super" || m == "meta") {
      flag = &a.super;
    } else {
      return invalid('"' + std::string(parts[i]) + "\" is not a modifier");
    }
    // Duplicates are found by flag, not by spelling, and the message quotes the second spelling.
    if (*flag) return invalid("the modifier \"" + std::string(parts[i]) + "\" is given twice");
    *flag = true;
  }
  // The split loop always pushes at least one part, so back is safe; text without "+" is a bare
  // key such as "5".
  std::string_view key = parts.back();
  if (key.empty()) return invalid("it names no key (write \"Plus\" for the + key)");
  std::optional<std::string> sym = keysym(key);
  if (!sym) return invalid('"' + std::string(key) + "\" is not a key");
  a.key = std::move(*sym);
  return a;
}

std::string accelerator_text(const Accelerator& a) {
  std::string out;
  if (a.control) out += "Ctrl+";
  if (a.shift) out += "Shift+";
  if (a.alt) out += "Alt+";
  if (a.super) out += "Super+";
  // A one-character keysym is a letter or a digit. Letters are raised, so "q" gives "Q", and
  // digits stay as they are.
  if (a.key.size() == 1) {
    char c = a.key[0];
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
  }
  // The first row with that keysym wins. "Return" meets the "enter" row and gives "Enter", and
  // "Up" meets "up" before "arrowup".
  for (const NamedKey& k : kNamedKeys) {
    if (k.keysym == a.key) {
      out += k.canonical;
      return out;
    }
  }
  out += a.key;  // F1 to F24
  return out;
}

}  // namespace nurt::shell
