// NURT's start-up sequence, run once on the main thread by `main_entry`.
#pragma once

#include <string_view>

#include "shell/app/builder.h"

namespace nurt {

// The fixed text of the failure when the shell's run operation returns an error; the error's
// diagnostic form follows after ": ".
inline constexpr std::string_view kRunFailedText = "running the application failed";

// Steps 1 and 2: the shell's default builder with `setup_hook` in its setup slot.
shell::Builder application_builder();

// Makes the builder, builds the application context on its worker thread and hands both to
// the shell's run operation, in which the process then ends: with 0 once the window is gone
// (or at once, when a NURT that already runs took over this launch), with 101 after a report
// on standard error for any failure on the way.
void run_application();

}  // namespace nurt
