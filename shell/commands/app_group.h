// The app group: who the application is and what the shell under it can do.
//
//   name, version, identifier      the package's name and version, the configured identifier
//   bundle_type                    how this build is packaged: null (see app_group.cc)
//   supports_multiple_windows      true
//   shell_version                  the shell's own version, kShellVersion
#pragma once

#include <string_view>

#include "shell/bridge/command_registry.h"
#include "shell/commands/group_environment.h"

namespace nurt::shell {

// The shell's own version, apart from the application's: it moves when what pages see of the
// shell (its commands, their answers, the bridge) changes.
inline constexpr std::string_view kShellVersion = "1.0.0";

CommandGroup app_group(GroupEnvironment& env);

}  // namespace nurt::shell
