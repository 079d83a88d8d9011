// The system's entry, run by the start routine on the main thread.
#pragma once

namespace nurt {

// Runs the start-up sequence once and returns when it returns.
void main_entry();

}  // namespace nurt
