// The shell's run operation on a given backend: builds the application from a builder and a
// context, then runs its event loop on the main thread for the rest of the process. The
// toolkit backend's library offers it on its own backend (shell/gtk/gtk_run.h).
//
//   Status s = run_on(std::move(backend), default_builder(), std::move(context));  // returns on a build error or a hand-over
#pragma once

#include <memory>

#include "runtime/result.h"
#include "shell/context_record/context_record.h"
#include "shell/backend/backend.h"
#include "shell/app/builder.h"

namespace nurt::shell {

// Returns an error only from the build steps, before any window exists, and success only when
// another process of the configuration's identifier already runs: that one was asked to show
// its windows, and this one made none. Once the loop runs it never returns: when the last
// window is gone the process ends with exit code 0, and a failure raised inside the loop
// leaves from here as the unrecovered failure it is. Must be called on the thread the process
// started on.
Status run_on(std::unique_ptr<Backend> backend, Builder builder, ApplicationContext context);

}  // namespace nurt::shell
