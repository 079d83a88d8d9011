// NURT's process entry: control passes to the run-time library's start routine, whose status
// (0, or 101 after an unrecovered failure) becomes the exit code.
#include "runtime/process.h"
#include "runtime/start.h"
#include "src/main_entry.h"

int main() {
  int status = nurt::runtime::start(&nurt::main_entry);
  // End through the process exit rather than returning into exit(): by now the web engine's
  // and GLib's threads may still run, and the static destructors and atexit handlers that
  // exit() would run under them can crash and turn 101 into a signal.
  nurt::runtime::exit_process(status);
}
