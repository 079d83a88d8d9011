#include "shell/app/run.h"

#include "runtime/process.h"
#include "shell/app/application.h"

namespace nurt::shell {

Status run_on(std::unique_ptr<Backend> backend, Builder builder, ApplicationContext context) {
  Result<std::unique_ptr<Application>> app = Application::build(std::move(backend), std::move(builder), std::move(context));
  if (!app) return std::move(app).error();
  (*app)->run_loop();
  // The loop ended because the last window is gone. The application stays alive to the end:
  // the engine's processes notice the closed connection and leave by themselves.
  runtime::exit_process(0);
}

}  // namespace nurt::shell
