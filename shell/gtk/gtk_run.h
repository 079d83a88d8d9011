// The shell's run operation on the GTK backend: builds the application from a builder and a
// context, then runs its event loop on the main thread for the rest of the process. Declared
// here, beside its definition, since it is this library that makes the backend it runs on.
//
//   Status s = run(default_builder(), std::move(context));  // returns only on a build error
#pragma once

#include "runtime/result.h"
#include "shell/app/builder.h"
#include "shell/context_record/context_record.h"

namespace nurt::shell {

// Returns an error only from the build steps, before any window exists. Once the loop runs it
// never returns: when the last window is gone the process ends with exit code 0, and a failure
// raised inside the loop leaves from here as the unrecovered failure it is. Must be called on
// the thread the process started on. The configuration's identifier is the program's name
// for the toolkit.
Status run(Builder builder, ApplicationContext context);

}  // namespace nurt::shell
