/*
 * Runs a program in a forked child with its standard streams set up as the options ask, collects
 * its output and error through pipes, and waits for its status. run_child builds the argument and
 * environment arrays before the fork, so the child only places streams, sets limits, resets signal
 * state and calls execve. The parent reads both pipes until each reaches end of file, then reaps
 * the child. A child that stops before the program runs exits with 125 (stream setup), 126 (a
 * limit) or 127 (execve).
 */
#include "runtime/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace nurt::testing {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe make_pipe() {
  int fds[2];
  // O_CLOEXEC keeps these ends out of the executed program; the copy dup2 puts on 1 or 2 does not
  // have the flag, so it survives execve.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {fds[0], fds[1]};
}

// In the child, after fork: async-signal-safe calls only.
void place_stream(int fd, ChildOptions::Stream stream, const Pipe& pipe, bool for_reading) {
  switch (stream) {
    case ChildOptions::Stream::captured:
      dup2(pipe.write, fd);
      break;
    case ChildOptions::Stream::closed:
      close(fd);
      break;
    // The read end is closed at once, so writes to `fd` go into a pipe with no reader and get
    // EPIPE or SIGPIPE.
    case ChildOptions::Stream::broken_pipe: {
      int ends[2];
      if (::pipe(ends) != 0) _exit(125);
      close(ends[0]);
      // When `fd` was closed, pipe can return `fd` itself, and closing it would undo the
      // placement.
      if (ends[1] != fd) {
        dup2(ends[1], fd);
        close(ends[1]);
      }
      break;
    }
    case ChildOptions::Stream::null_device:
    case ChildOptions::Stream::full_device: {
      const char* path = stream == ChildOptions::Stream::null_device ? "/dev/null" : "/dev/full";
      int opened = open(path, for_reading ? O_RDONLY : O_WRONLY);
      if (opened < 0) _exit(125);
      if (opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
      break;
    }
  }
}

void set_limit(int resource, rlim_t value) {
  struct rlimit limit = {value, value};
  if (setrlimit(resource, &limit) != 0) _exit(126);
}

}  // namespace

std::optional<int> ChildResult::exit_code() const {
  if (!WIFEXITED(wait_status)) return std::nullopt;
  return WEXITSTATUS(wait_status);
}

std::optional<int> ChildResult::signal() const {
  if (!WIFSIGNALED(wait_status)) return std::nullopt;
  return WTERMSIG(wait_status);
}

// For example, an exit with 101 gives "exit code 101" followed by both captured streams between
// separators.
std::string ChildResult::describe() const {
  std::string text;
  if (exit_code()) text = "exit code " + std::to_string(*exit_code());
  else if (signal()) text = std::string("signal ") + strsignal(*signal());
  else text = "status " + std::to_string(wait_status);
  text += "\n--- standard output:\n" + output + "\n--- standard error:\n" + error + "\n---";
  return text;
}

ChildResult run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::string_view name = entry.substr(0, entry.find('='));
    // The test process's NURT_BACKTRACE is always dropped, and a variable named in the options
    // replaces the inherited entry instead of adding a second one.
    bool replaced = name == "NURT_BACKTRACE";
    for (const auto& [key, value] : options.environment) replaced = replaced || name == key;
    if (!replaced) environment.emplace_back(entry);
  }
  for (const auto& [key, value] : options.environment) environment.push_back(key + "=" + value);
  std::vector<char*> child_argv;
  for (const std::string& a : argv) child_argv.push_back(const_cast<char*>(a.c_str()));
  child_argv.push_back(nullptr);
  std::vector<char*> child_environment;
  for (const std::string& e : environment) child_environment.push_back(const_cast<char*>(e.c_str()));
  child_environment.push_back(nullptr);

  Pipe out = make_pipe();
  Pipe err = make_pipe();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    place_stream(0, options.standard_input, Pipe{}, true);
    place_stream(1, options.standard_output, out, false);
    place_stream(2, options.standard_error, err, false);
    // With a core limit of 0, a child killed by a fault leaves no core file.
    set_limit(RLIMIT_CORE, 0);
    if (options.address_space_limit) set_limit(RLIMIT_AS, *options.address_space_limit);
    if (options.stack_limit) set_limit(RLIMIT_STACK, *options.stack_limit);
    // The test process may ignore or block signals; the child starts as a shell would start it.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(child_argv[0], child_argv.data(), child_environment.data());
    _exit(127);
  }
  // The parent must close its write ends, or the reads below would never see end of file.
  close(out.write);
  close(err.write);

  ChildResult result;
  result.pid = pid;
  struct pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.error};
  int open_count = 2;
  // Both pipes are polled together, so a child that fills one pipe is not blocked while the parent
  // waits on the other.
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  // The child is reaped only after both pipes close, and waitpid is retried on EINTR.
  while (waitpid(pid, &result.wait_status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return result;
}

}  // namespace nurt::testing
