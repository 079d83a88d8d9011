// NURT's start-up sequence, run once on the main thread by `main_entry`.
#pragma once

namespace nurt {

// Builds the application context on its worker thread. Returns normally, or ends the
// process with 101 after a report on standard error.
void run_application();

}  // namespace nurt
