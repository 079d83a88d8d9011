#include "shell/app/run.h"

#include "runtime/process.h"
#include "shell/app/application.h"

namespace nurt::shell {

Status run_on(std::unique_ptr<Backend> backend, Builder builder, ApplicationContext context) {
  Result<std::unique_ptr<Application>> app = Application::build(std::move(backend), std::move(builder), std::move(context));
  if (!app) return std::move(app).error();
  // Before the first start makes a window, a web context or a profile folder: a process of
  // the same identifier that already runs on this session shows its windows instead, and
  // this one leaves with success.
  if (!(*app)->backend().register_instance((*app)->context().configuration.identifier)) return Ok{};
  (*app)->run_loop();
  // The loop ended because the last window is gone. The application stays alive to the end:
  // the engine's processes notice the closed connection and leave by themselves.
  runtime::exit_process(0);
}

}  // namespace nurt::shell
