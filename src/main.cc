// NURT's process entry: control passes to the run-time library's start routine, whose status
// (0, or 101 after an unrecovered failure) becomes the exit code.
#include "runtime/start.h"
#include "src/main_entry.h"

int main() { return nurt::runtime::start(&nurt::main_entry); }
