// The shell's run operation on GTK 3 and WebKitGTK: builds the application from a builder and
// a context on this backend, then runs its event loop on the main thread for the rest of the
// process.
//
//   Status s = run(default_builder(), std::move(context));  // returns on a build error or a hand-over
#pragma once

#include "runtime/result.h"
#include "shell/app/builder.h"
#include "shell/context_record/context_record.h"

namespace nurt::shell {

// Returns an error only from the build steps, before any window exists, and success only when
// another process of the configuration's identifier already runs: that one was asked to show
// its windows, and this one made none. Once the loop runs it never returns: when the last
// window is gone the process ends with exit code 0, and a failure raised inside the loop
// leaves from here as the unrecovered failure it is. Must be called on the thread the process
// started on. The configuration's identifier becomes the program's name in the toolkit.
Status run(Builder builder, ApplicationContext context);

}  // namespace nurt::shell
