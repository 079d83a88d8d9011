#include "shell/web_process/sandbox_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace nurt::shell {
namespace {

// Enough for bubblewrap's one line of reason; the rest of a chattier program is read and dropped.
constexpr std::size_t kKeptErrorBytes = 1024;

std::string trimmed(std::string text) {
  auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && space(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

std::vector<std::string> SandboxProbe::arguments() {
  // The namespaces the engine asks for its web processes; bubblewrap makes a mount namespace
  // always, and a user namespace of its own when it is not privileged. The whole file system,
  // read-only, so that `true` is found where it is outside.
  // `true` runs as the namespace's first process: with a reaper of bubblewrap's own there, the
  // reaper outlives the probe for a moment and is left to the system's init.
  return {"--die-with-parent", "--unshare-uts", "--unshare-pid", "--as-pid-1", "--unshare-net", "--unshare-ipc",
          "--ro-bind",         "/",             "/",             "--proc",    "/proc",         "--dev",
          "/dev",              "--",            "/bin/true"};
}

SandboxProbe SandboxProbe::start(std::string_view program) {
  SandboxProbe probe;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    probe.not_started_ = std::strerror(errno);
    return probe;
  }
  std::string path(program);
  std::vector<std::string> args = arguments();
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  // Nothing of this process but the three standard descriptors reaches the probe.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    probe.not_started_ = std::strerror(spawned);
    return probe;
  }
  probe.pid_ = pid;
  probe.errors_ = pipe_ends[0];
  return probe;
}

SandboxProbe::SandboxProbe(SandboxProbe&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      errors_(std::exchange(other.errors_, -1)),
      not_started_(std::move(other.not_started_)),
      waited_(std::exchange(other.waited_, true)) {}

SandboxProbe::~SandboxProbe() { discard(); }

void SandboxProbe::discard() noexcept {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (errors_ >= 0) {
    ::close(errors_);
    errors_ = -1;
  }
}

ProbeOutcome SandboxProbe::wait(std::chrono::milliseconds patience) {
  if (waited_) return {ProbeOutcome::Kind::not_started, 0, "the probe's outcome was taken already"};
  waited_ = true;
  if (pid_ <= 0) return {ProbeOutcome::Kind::not_started, 0, not_started_};

  // The probe's standard error closes when it ends (its namespaces' processes with it): read
  // until then, or until the patience is used up.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + patience;
  std::string errors;
  bool ended = false;
  while (!ended) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd fd{errors_, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[512];
    ssize_t got = ::read(errors_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = true;
      break;
    }
    if (errors.size() < kKeptErrorBytes) errors.append(chunk, std::min(static_cast<std::size_t>(got), kKeptErrorBytes - errors.size()));
  }
  if (!ended) {
    discard();
    return {ProbeOutcome::Kind::timed_out, 0, trimmed(std::move(errors))};
  }
  // A program may close its standard error and run on: the patience bounds that too.
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
    if (Clock::now() >= deadline) {
      discard();
      return {ProbeOutcome::Kind::timed_out, 0, trimmed(std::move(errors))};
    }
    ::usleep(1000);
  }
  pid_ = -1;
  ::close(errors_);
  errors_ = -1;
  if (done < 0) return {ProbeOutcome::Kind::not_started, 0, std::strerror(errno)};
  if (WIFSIGNALED(status)) return {ProbeOutcome::Kind::signalled, WTERMSIG(status), trimmed(std::move(errors))};
  int code = WEXITSTATUS(status);
  if (code != 0) return {ProbeOutcome::Kind::exited, code, trimmed(std::move(errors))};
  return {ProbeOutcome::Kind::ran, 0, trimmed(std::move(errors))};
}

}  // namespace nurt::shell
