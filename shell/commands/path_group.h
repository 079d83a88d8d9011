// The path group: POSIX path arithmetic over strings, and where the base directories are.
//
//   basename {path, ext?}       -> "c.txt" (ext cut off when given and not the whole name)
//   dirname {path}              -> "/a/b"
//   extname {path}              -> ".txt" or ""
//   is_absolute {path}          -> true
//   join {paths}                -> "a/b"
//   normalize {path}            -> "/a/c"
//   resolve {paths}             -> an absolute path, against the working folder when needed
//   resolve_directory {directory, path?} -> "/home/ada/.local/share/app.nurt/notes"
// Only resolve and resolve_directory look outside the strings: at the working folder and the
// user's folders. Nothing here touches a file.
#pragma once

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

CommandGroup path_group(GroupEnvironment& env);

}  // namespace nurt::shell
