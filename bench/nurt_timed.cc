// NURT with its start-up steps timed, built only with -DNURT_BENCH_TIMING=ON for scripts/bench.
// It runs the product's start-up (builder, context step, the shell's run operation) and writes
// one line to standard error once the first start is done:
//
//   bench-timing: context_creation_us=41.2 context_step_us=133.0 first_start_us=15321.7 main_s=...
//
// context_creation_us is create_application_context on the worker thread; context_step_us the
// whole step as the main thread sees it, thread start and join included; first_start_us the
// shell's first start, from the loop's first event to the end of NURT's setup hook (window, web
// view and its first load, asset setup, the hook). The *_s fields are the moments themselves, in
// seconds on CLOCK_MONOTONIC, the clock of the bench's other records: main_s the start of the
// main routine, context_s the context handed back by its thread, loop_s the loop's first event
// (display, toolkit and engine set up), first_start_s the end of the first start.
#include <glib.h>
#include <time.h>

#include <cstdio>

#include "context/application_context.h"
#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/start.h"
#include "shell/gtk/gtk_run.h"
#include "src/lib/context_creation_thread.h"
#include "src/lib/run_application.h"
#include "src/lib/setup_hook.h"

namespace nurt {
namespace {

double now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Written by the worker before it ends and read by the main thread after the join, or written
// and read on the main thread.
double creation_us = 0;
double step_us = 0;
double loop_started_us = 0;
double main_us = 0;
double context_done_us = 0;

shell::ApplicationContext timed_creation(shell::AssetTable table) {
  const double start = now_us();
  shell::ApplicationContext context = context::create_application_context(std::move(table));
  creation_us = now_us() - start;
  return context;
}

Status timed_setup_hook(shell::Application& app) {
  Status status = setup_hook(app);
  const double done_us = now_us();
  std::fprintf(stderr,
               "bench-timing: context_creation_us=%.1f context_step_us=%.1f first_start_us=%.1f main_s=%.6f"
               " context_s=%.6f loop_s=%.6f first_start_s=%.6f\n",
               creation_us, step_us, done_us - loop_started_us, main_us / 1e6, context_done_us / 1e6,
               loop_started_us / 1e6, done_us / 1e6);
  return status;
}

void timed_main() {
  main_us = now_us();
  shell::Builder builder = application_builder();
  builder.set_setup(&timed_setup_hook);
  const double start = now_us();
  shell::ApplicationContext context = create_context_on_worker<&timed_creation>();
  context_done_us = now_us();
  step_us = context_done_us - start;
  // The GTK backend starts the first start from an idle source of high priority added just
  // before its loop runs. This one, of the same priority and added earlier, is dispatched in
  // the same iteration right before it: the moment the loop begins.
  g_idle_add_full(
      G_PRIORITY_HIGH, [](gpointer) -> gboolean {
        loop_started_us = now_us();
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
  Status ran = shell::run(std::move(builder), std::move(context));
  if (!ran) runtime::raise_failure(kRunFailedText, ran.error());
}

}  // namespace
}  // namespace nurt

// Ends as the product does, through the process exit.
int main() { nurt::runtime::exit_process(nurt::runtime::start(&nurt::timed_main)); }
