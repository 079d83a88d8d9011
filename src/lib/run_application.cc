#include "src/lib/run_application.h"

#include "src/lib/context_creation_thread.h"

namespace nurt {

void run_application() {
  shell::ApplicationContext context = obtain_application_context();
  // Start-up ends with the context until the shell's run operation takes it over; the
  // process then ends with 0.
  (void)context;
}

}  // namespace nurt
