// The context step of start-up. The application context is never built on the main thread:
// a named worker thread with an 8 MiB stack builds it from its one input, the embedded asset
// table, moved in, and the main thread waits for it and takes the finished context back.
//
//   shell::ApplicationContext context = obtain_application_context();
//
// The step returns the context or does not return: a worker that ended abnormally has
// written its own report, the main thread adds one line after the join and ends the process
// with 101 at once; a thread that cannot be started or joined is an unrecovered failure of
// the main thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "context/embedded_assets.h"
#include "runtime/failure.h"
#include "runtime/process.h"
#include "runtime/stderr.h"
#include "runtime/thread.h"
#include "shell/context_record/context_record.h"
#include "shell/assets/asset_table.h"

namespace nurt {

inline constexpr std::string_view kContextThreadName = "create-context";
inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;
inline constexpr std::string_view kContextCreationFailedLine = "the generated application context failed during creation\n";

using CreateContext = shell::ApplicationContext (*)(shell::AssetTable);

// The message when the wait for the thread fails: the system's text and its number.
std::string join_failure_message(const Error& error);

// The step with `Create` as the creation operation. The product uses
// `context::create_application_context`; tests put a creation of their own here to drive
// the step's failure roads.
template <CreateContext Create>
shell::ApplicationContext create_context_on_worker() {
  std::string name(kContextThreadName);
  std::size_t stack_size = kContextThreadStackSize;
  shell::AssetTable table = context::embedded_asset_table();

  // The table is all the worker receives; nothing of the main thread is shared with it.
  auto started = runtime::spawn_thread(std::move(name), stack_size,
                                       [table = std::move(table)]() mutable { return Create(std::move(table)); });
  if (!started) runtime::raise_failure("unable to create thread with 8MiB stack", started.error());

  auto joined = std::move(*started).join();
  if (!joined) runtime::raise_failure(join_failure_message(joined.error()));

  if (joined->ended_abnormally()) {
    // The worker's report is the description of the failure and was complete before the
    // worker ended; this line only says what it means for start-up.
    runtime::print_stderr(kContextCreationFailedLine);
    // Nothing unwinds: the process takes back what start-up holds.
    runtime::exit_process(101);
  }
  return std::move(*joined).value();
}

// The product's context step.
shell::ApplicationContext obtain_application_context();

}  // namespace nurt
