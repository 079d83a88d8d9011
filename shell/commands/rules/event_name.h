// Event names and targets as pages use them with the event commands.
#pragma once

#include <string_view>

#include "runtime/result.h"

namespace nurt::shell {

// An event name is 1 to 256 characters of ASCII letters, digits, "-", "/", ":" and "_", so it
// can never break out of the script that delivers it. Errors: kind "InvalidEventName".
Status check_event_name(std::string_view name);

}  // namespace nurt::shell
