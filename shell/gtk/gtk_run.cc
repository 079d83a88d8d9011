/*
 * Binds the shell's run operation to GTK by building a GtkBackend from the configuration's
 * identifier and handing it, with the builder and context, to run_on.
 */
#include "shell/gtk/gtk_run.h"

#include <memory>

#include "shell/gtk/gtk_backend.h"
#include "shell/app/run.h"

namespace nurt::shell {

Status run(Builder builder, ApplicationContext context) {
  auto backend = std::make_unique<gtk::GtkBackend>(context.configuration.identifier);
  return run_on(std::move(backend), std::move(builder), std::move(context));
}

}  // namespace nurt::shell
