#include "shell/gtk/gtk_backend.h"
#include "shell/run.h"

namespace nurt::shell {

Status run(Builder builder, ApplicationContext context) {
  return run_on(std::make_unique<gtk::GtkBackend>(), std::move(builder), std::move(context));
}

}  // namespace nurt::shell
