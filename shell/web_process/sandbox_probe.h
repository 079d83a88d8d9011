// Whether bubblewrap, which fences the engine's web processes, can run on this machine.
//
// The engine starts each web process under bubblewrap when its sandbox is on, and ends the
// whole program when bubblewrap cannot run (a desktop that refuses unprivileged user
// namespaces does exactly that). So before the sandbox goes on, the shell runs bubblewrap
// once with the namespaces the engine asks it for, and keeps the page unfenced, and says so,
// when that fails.
//
// The probe is a child process that runs while the caller does other work: start() returns at
// once, wait() collects the outcome.
//
//   SandboxProbe probe = SandboxProbe::start();
//   ... build the window ...
//   ProbeOutcome outcome = probe.wait(SandboxProbe::kPatience);
//   if (outcome.runs()) turn_on_the_sandbox();
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace nurt::shell {

// The program the engine runs its web processes under: it looks for no other.
inline constexpr std::string_view kBubblewrap = "/usr/bin/bwrap";

struct ProbeOutcome {
  enum class Kind {
    ran,          // bubblewrap made its namespaces and ran a program in them
    not_started,  // the program could not be started at all (`detail` says why)
    exited,       // it ended with a status other than 0 (`code`)
    signalled,    // it was ended by signal `code`
    timed_out,    // it had not ended within the patience; it was killed
  };
  Kind kind;
  int code = 0;
  // What the program wrote to its standard error, trimmed (bubblewrap's own reason), or the
  // system's text for a start that failed.
  std::string detail;

  bool runs() const { return kind == Kind::ran; }
  bool operator==(const ProbeOutcome&) const = default;
};

class SandboxProbe {
 public:
  // How long a probe may take before it counts as failed: far beyond the tens of
  // milliseconds it takes, and short enough not to hold the first page for long.
  static constexpr std::chrono::milliseconds kPatience{5000};

  // Starts `program` with the arguments that make bubblewrap create the engine's namespaces
  // (mount, user where needed, pid, network, ipc, uts) and run `true` inside.
  static SandboxProbe start(std::string_view program = kBubblewrap);
  // The arguments after the program's name.
  static std::vector<std::string> arguments();

  SandboxProbe(SandboxProbe&& other) noexcept;
  SandboxProbe& operator=(SandboxProbe&&) = delete;
  SandboxProbe(const SandboxProbe&) = delete;
  SandboxProbe& operator=(const SandboxProbe&) = delete;
  // A probe nobody waited for is killed and collected: it leaves no process behind.
  ~SandboxProbe();

  // Waits for the outcome, at most `patience`; the first call only. Past that the probe is
  // killed and the outcome is `timed_out`.
  ProbeOutcome wait(std::chrono::milliseconds patience);

 private:
  SandboxProbe() = default;
  void discard() noexcept;

  pid_t pid_ = -1;
  int errors_ = -1;  // the read end of the child's standard error
  std::string not_started_;
  bool waited_ = false;
};

}  // namespace nurt::shell
