/*
 * Turns a probe outcome, or the user's own variable, into a SandboxChoice. probe_failure_reason
 * builds one clause, and choose_sandbox sets it in two frames, one for standard error and one for
 * the window, so both texts give the same reason.
 */
#include "shell/web_process/sandbox_choice.h"

#include <string.h>

namespace nurt::shell {

std::string probe_failure_reason(const ProbeOutcome& outcome) {
  std::string reason;
  switch (outcome.kind) {
    case ProbeOutcome::Kind::ran:
      return "ran";
    case ProbeOutcome::Kind::not_started:
      reason = "could not be started";
      break;
    case ProbeOutcome::Kind::exited:
      reason = "ended with status " + std::to_string(outcome.code);
      break;
    case ProbeOutcome::Kind::signalled: {
      reason = "was ended by signal " + std::to_string(outcome.code);
      // sigabbrev_np names the signal as a person knows it (KILL, SEGV); null for a number
      // that is none.
      if (const char* name = ::sigabbrev_np(outcome.code)) reason += std::string(" (SIG") + name + ")";
      break;
    }
    case ProbeOutcome::Kind::timed_out:
      // kPatience is 5000 ms, so this reads "did not finish within 5 s"; the integer division
      // drops any part of a second.
      reason = "did not finish within " + std::to_string(SandboxProbe::kPatience.count() / 1000) + " s";
      break;
  }
  if (!outcome.detail.empty()) reason += ": " + outcome.detail;
  return reason;
}

SandboxChoice choose_sandbox(const ProbeOutcome& outcome, const std::optional<std::string>& missing_bus_folder) {
  // An empty choice keeps the defaults: fenced, no standard-error line, no message. A failed probe
  // is reported ahead of a missing bus folder, so the folder is dereferenced only when the probe
  // ran.
  if (outcome.runs() && !missing_bus_folder) return {};
  std::string who = "bubblewrap (" + std::string(kBubblewrap) + ")";
  std::string reason = outcome.runs()
                           ? "cannot give pages the session bus, whose folder " + *missing_bus_folder + " does not exist"
                           : probe_failure_reason(outcome);
  // Only the standard-error line frames a failure as "cannot run here: it ..."; the bus reason
  // already follows the program's name as a predicate and goes in unchanged.
  std::string clause = outcome.runs() ? reason : "cannot run here: it " + reason;
  return SandboxChoice{
      false, "sandbox: web pages run without the sandbox, because " + who + " " + clause + "\n",
      DialogMessage{"Pages Run Unfenced", "Web pages run without the sandbox",
                    "The sandbox that keeps web pages away from your files cannot run on this system, so a page "
                    "that breaks into the web engine could read them.\n\nThe sandbox program, " +
                        who + ", " + reason + "."}};
}

bool turns_sandbox_off(const char* value) { return value != nullptr && std::string_view(value) != "0"; }

SandboxChoice sandbox_turned_off_by_user() {
  return SandboxChoice{
      false,
      "sandbox: web pages run without the sandbox, because " + std::string(kDisableSandboxVariable) + " is set\n",
      std::nullopt};
}

}  // namespace nurt::shell
