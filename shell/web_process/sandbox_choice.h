// Whether the engine's web processes run fenced, and what the user is told when they do not.
//
// The sandbox is on unless the user turned it off with the engine's own variable, or the probe
// (sandbox_probe.h) found that bubblewrap cannot run here. Unfenced is never silent: standard
// error says why, and when the machine is the reason the window says it too.
//
//   SandboxChoice c = choose_sandbox(probe.wait(SandboxProbe::kPatience));
//   set_sandbox_enabled(c.fenced);
//   if (!c.standard_error.empty()) print(c.standard_error);
//   if (c.message) show(*c.message);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/dialogs/page_dialog_policy.h"
#include "shell/web_process/sandbox_probe.h"

namespace nurt::shell {

// The engine's variable that runs web processes without the sandbox. The engine reads it
// itself; the shell only says what it means.
inline constexpr std::string_view kDisableSandboxVariable = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// Whether the variable's value (null when it is not set) turns the sandbox off, as the engine
// reads it: any value but "0", the empty one included.
bool turns_sandbox_off(const char* value);

struct SandboxChoice {
  bool fenced = true;
  // A whole line for standard error, or empty.
  std::string standard_error;
  // The message for the window, or none.
  std::optional<DialogMessage> message;
};

// What the probe's outcome means for the sandbox, and the folder of the session bus's socket
// when the address names one that does not exist (bus_address.h): the engine's sandbox cannot
// start its bus proxy then.
SandboxChoice choose_sandbox(const ProbeOutcome& outcome, const std::optional<std::string>& missing_bus_folder = {});
// The user set kDisableSandboxVariable: no probe runs, and standard error says it.
SandboxChoice sandbox_turned_off_by_user();

// Why bubblewrap cannot run, as a clause after "bubblewrap (PATH) ...": "ended with status 1:
// <its message>", "could not be started: <reason>", "was ended by signal 9", ...
std::string probe_failure_reason(const ProbeOutcome& outcome);

}  // namespace nurt::shell
