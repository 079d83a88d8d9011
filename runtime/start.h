// The start routine: where `main` hands control to the run-time library.
//
//   int main() { return nurt::runtime::start(&nurt::main_entry); }
#pragma once

namespace nurt::runtime {

// Prepares the process and the main thread, runs `entry` once under the guard, runs the
// one-time clean-up and returns the status: 0 when `entry` returns, 101 when an unrecovered
// failure leaves it. An exception that is not a failure ends the process as a fatal run-time
// error. Call it once, from `main`, before any other thread exists.
int start(void (*entry)());

}  // namespace nurt::runtime
