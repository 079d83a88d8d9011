#include "src/lib/run_application.h"

#include "runtime/failure.h"
#include "shell/gtk/gtk_run.h"
#include "src/lib/context_creation_thread.h"
#include "src/lib/setup_hook.h"

namespace nurt {

shell::Builder application_builder() {
  shell::Builder builder = shell::default_builder();
  builder.set_setup(&setup_hook);
  return builder;
}

void run_application() {
  // The builder, with its hook and this run's invoke key, is complete before the context
  // thread starts; that thread never sees it.
  shell::Builder builder = application_builder();
  shell::ApplicationContext context = obtain_application_context();
  Status ran = shell::run(std::move(builder), std::move(context));
  // The run operation returns only with an error from its build steps, or with success when
  // the process of this identifier that already runs took over this launch: once its loop
  // runs, the process ends inside it.
  if (!ran) runtime::raise_failure(kRunFailedText, ran.error());
}

}  // namespace nurt
