// A test build of NURT whose window "main" enables its zoom keys (zoomHotkeysEnabled), which
// the product's own description leaves off. Everything else is the product's.
#include "runtime/failure.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "src/lib/context_creation_thread.h"

namespace nurt {
namespace {

void zoom_keys_main() {
  shell::ApplicationContext context = obtain_application_context();
  context.configuration.app.windows.at(0).zoom_hotkeys_enabled = true;
  Status ran = shell::run(shell::default_builder(), std::move(context));
  if (!ran) runtime::raise_failure("running the application failed", ran.error());
}

}  // namespace
}  // namespace nurt

int main() { return nurt::runtime::start(&nurt::zoom_keys_main); }
