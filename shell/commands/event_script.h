// The page side of the event group: takes the shell's deliveries to the page's listeners. It
// rides in the init script of every frame, after the bridge's, so every frame that can invoke
// can also take its deliveries.
#pragma once

#include <string_view>

namespace nurt::shell {

// Embedded from event_script.js.
extern const std::string_view kEventScriptSource;

}  // namespace nurt::shell
