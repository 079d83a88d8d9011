#include "shell/web_process/sandbox_probe.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace nurt::shell {
namespace {

using Kind = ProbeOutcome::Kind;
using std::chrono::milliseconds;

// Stand-ins for bubblewrap: shell scripts in a folder of their own.
class SandboxProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("sandbox_probe_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string script(const std::string& name, const std::string& body) {
    std::filesystem::path path = folder_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0700);
    return path.string();
  }
  std::filesystem::path file(const std::string& name) const { return folder_ / name; }

  pid_t read_pid(const std::string& name) {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(file(name));
      pid_t pid = 0;
      if (in >> pid) return pid;
      std::this_thread::sleep_for(milliseconds(10));
    }
    ADD_FAILURE() << "the script never wrote " << name;
    return -1;
  }

  std::filesystem::path folder_;
};

TEST_F(SandboxProbeTest, TellsHowTheProgramEnded) {
  struct Case {
    const char* name;
    std::string body;
    ProbeOutcome expected;
  };
  const Case cases[] = {
      {"runs", "exit 0", {Kind::ran, 0, ""}},
      // What bubblewrap says where the kernel refuses it namespaces, kept as its reason.
      {"refused",
       "echo 'bwrap: No permissions to creating new namespace, likely because the kernel does not allow "
       "non-privileged user namespaces.' >&2; exit 1",
       {Kind::exited, 1,
        "bwrap: No permissions to creating new namespace, likely because the kernel does not allow non-privileged "
        "user namespaces."}},
      {"silent_failure", "exit 3", {Kind::exited, 3, ""}},
      {"aborts", "kill -ABRT $$", {Kind::signalled, SIGABRT, ""}},
      // Only the first kilobyte of a flood is kept; the rest is read so the program can end.
      {"chatty", "head -c 200000 /dev/zero | tr '\\0' x >&2; exit 1", {Kind::exited, 1, std::string(1024, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxProbe probe = SandboxProbe::start(script(c.name, c.body));
    EXPECT_EQ(probe.wait(SandboxProbe::kPatience), c.expected);
  }
}

TEST_F(SandboxProbeTest, GivesTheProgramTheEngineNamespaces) {
  std::string seen = file("arguments").string();
  SandboxProbe probe = SandboxProbe::start(script("echo_arguments", "echo \"$@\" > '" + seen + "'"));
  ASSERT_TRUE(probe.wait(SandboxProbe::kPatience).runs());
  std::string line;
  std::getline(std::ifstream(seen), line);
  EXPECT_EQ(line,
            "--die-with-parent --unshare-uts --unshare-pid --as-pid-1 --unshare-net --unshare-ipc --ro-bind / / --proc /proc "
            "--dev /dev -- /bin/true");
}

TEST_F(SandboxProbeTest, AProgramThatCannotStart) {
  SandboxProbe missing = SandboxProbe::start((folder_ / "no_such_program").string());
  EXPECT_EQ(missing.wait(SandboxProbe::kPatience), (ProbeOutcome{Kind::not_started, 0, "No such file or directory"}));
  std::ofstream(file("not_executable")) << "#!/bin/sh\n";
  SandboxProbe refused = SandboxProbe::start(file("not_executable").string());
  EXPECT_EQ(refused.wait(SandboxProbe::kPatience), (ProbeOutcome{Kind::not_started, 0, "Permission denied"}));
  // The outcome is given once.
  EXPECT_EQ(refused.wait(SandboxProbe::kPatience).kind, Kind::not_started);
}

TEST_F(SandboxProbeTest, AProgramPastThePatienceIsKilled) {
  // One keeps its standard error open, one closes it and runs on: both are bounded.
  for (const char* body : {"echo $$ > \"$0.pid\"; echo starting >&2; exec sleep 60",
                           "echo $$ > \"$0.pid\"; exec 2>&-; exec sleep 60"}) {
    SCOPED_TRACE(body);
    std::string program = script("hangs", body);
    SandboxProbe probe = SandboxProbe::start(program);
    pid_t pid = read_pid("hangs.pid");
    ProbeOutcome outcome = probe.wait(milliseconds(300));
    EXPECT_EQ(outcome.kind, Kind::timed_out);
    EXPECT_TRUE(outcome.detail.empty() || outcome.detail == "starting") << outcome.detail;
    // Killed and collected: no such process any more, not even a zombie.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    std::filesystem::remove(program + ".pid");
  }
}

TEST_F(SandboxProbeTest, AProbeNobodyWaitedForLeavesNoProcess) {
  std::string program = script("abandoned", "echo $$ > \"$0.pid\"; exec sleep 60");
  pid_t pid = -1;
  {
    SandboxProbe probe = SandboxProbe::start(program);
    pid = read_pid("abandoned.pid");
    SandboxProbe moved = std::move(probe);
  }
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

// The real bubblewrap with the real arguments, where the machine has it (the engine's package
// brings it): it runs here, as root or with user namespaces.
TEST(SandboxProbeOnThisMachine, BubblewrapRuns) {
  if (::access(std::string(kBubblewrap).c_str(), X_OK) != 0) GTEST_SKIP() << kBubblewrap << " is not installed";
  ProbeOutcome outcome = SandboxProbe::start().wait(SandboxProbe::kPatience);
  EXPECT_TRUE(outcome.runs()) << outcome.detail;
}

}  // namespace
}  // namespace nurt::shell
