/*
 * Validates event names byte by byte against a fixed ASCII set, with a 256-byte length cap.
 */
#include "shell/commands/rules/event_name.h"

#include <string>

namespace nurt::shell {

Status check_event_name(std::string_view name) {
  if (name.empty()) return Error("InvalidEventName", "event name is empty");
  if (name.size() > 256) return Error("InvalidEventName", "event name is longer than 256 characters");
  // Any byte outside the set fails, and so does each byte of a multi-byte UTF-8 character.
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
              c == ':' || c == '_';
    if (!ok)
      return Error("InvalidEventName",
                   "event name may hold only letters, digits, '-', '/', ':' and '_'");
  }
  return Ok{};
}

}  // namespace nurt::shell
