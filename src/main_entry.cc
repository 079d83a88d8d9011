/*
 * Defines `main_entry`, which only hands over to `run_application`.
 */
#include "src/main_entry.h"

#include "src/lib/run_application.h"

namespace nurt {

void main_entry() { run_application(); }

}  // namespace nurt
