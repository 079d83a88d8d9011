/*
 * Compares the texts of the sandbox choice, string for string, against hand-built ProbeOutcome
 * values; no process is started. Each failure kind is checked as a bare clause and again inside
 * both the standard-error line and the window message, so the two frames stay in step with the
 * clause.
 */
#include "shell/web_process/sandbox_choice.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace nurt::shell {
namespace {

using Kind = ProbeOutcome::Kind;

TEST(SandboxChoice, FencedOnlyWhenBubblewrapRan) {
  // When the probe ran and no bus folder is given, all three fields keep their defaults.
  SandboxChoice fenced = choose_sandbox({Kind::ran, 0, ""});
  EXPECT_TRUE(fenced.fenced);
  EXPECT_EQ(fenced.standard_error, "");
  EXPECT_FALSE(fenced.message);

  struct Case {
    ProbeOutcome outcome;
    std::string_view reason;
  };
  // There is one case for each failure kind, with variants for detail and signal. Signal 11
  // (SIGSEGV) gets its name appended, while 200 is no signal and gets only its number. timed_out
  // gives 5 s from a kPatience of 5000 ms.
  const Case cases[] = {
      {{Kind::exited, 1, ""}, "ended with status 1"},
      {{Kind::exited, 1, "bwrap: setting up uid map: Permission denied"},
       "ended with status 1: bwrap: setting up uid map: Permission denied"},
      {{Kind::not_started, 0, "No such file or directory"}, "could not be started: No such file or directory"},
      {{Kind::signalled, SIGSEGV, ""}, "was ended by signal 11 (SIGSEGV)"},
      {{Kind::signalled, 200, ""}, "was ended by signal 200"},
      {{Kind::timed_out, 0, ""}, "did not finish within 5 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reason));
    EXPECT_EQ(probe_failure_reason(c.outcome), c.reason);
    SandboxChoice choice = choose_sandbox(c.outcome);
    EXPECT_FALSE(choice.fenced);
    EXPECT_EQ(choice.standard_error,
              "sandbox: web pages run without the sandbox, because bubblewrap (/usr/bin/bwrap) cannot run here: it " +
                  std::string(c.reason) + "\n");
    ASSERT_TRUE(choice.message);
    EXPECT_EQ(choice.message->title, "Pages Run Unfenced");
    EXPECT_EQ(choice.message->primary, "Web pages run without the sandbox");
    // The secondary text opens with a fixed paragraph, so only its end, which holds the program
    // and the clause, is compared.
    EXPECT_TRUE(choice.message->secondary.ends_with("The sandbox program, bubblewrap (/usr/bin/bwrap), " +
                                                    std::string(c.reason) + "."))
        << choice.message->secondary;
  }
}

TEST(SandboxChoice, UnfencedWhereTheSessionBusFolderIsGone) {
  // A probe that ran does not keep pages fenced when the bus folder is gone. The folder's path
  // appears in both texts, without the "cannot run here" framing.
  SandboxChoice choice = choose_sandbox({Kind::ran, 0, ""}, std::string("/run/user/1000"));
  EXPECT_FALSE(choice.fenced);
  EXPECT_EQ(choice.standard_error,
            "sandbox: web pages run without the sandbox, because bubblewrap (/usr/bin/bwrap) cannot give pages the "
            "session bus, whose folder /run/user/1000 does not exist\n");
  ASSERT_TRUE(choice.message);
  EXPECT_TRUE(choice.message->secondary.ends_with(
      "The sandbox program, bubblewrap (/usr/bin/bwrap), cannot give pages the session bus, whose folder "
      "/run/user/1000 does not exist."))
      << choice.message->secondary;
  // A probe that failed is the reason given first.
  EXPECT_EQ(choose_sandbox({Kind::exited, 1, ""}, std::string("/gone")).standard_error,
            "sandbox: web pages run without the sandbox, because bubblewrap (/usr/bin/bwrap) cannot run here: it "
            "ended with status 1\n");
}

TEST(SandboxChoice, TheEnginesVariableAsTheEngineReadsIt) {
  EXPECT_FALSE(turns_sandbox_off(nullptr));
  EXPECT_FALSE(turns_sandbox_off("0"));
  // The empty value counts as set, as the engine reads it; only null and "0" leave the sandbox on.
  for (const char* value : {"1", "", "no"}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(turns_sandbox_off(value));
  }
}

TEST(SandboxChoice, TheUsersChoiceIsSaidOnStandardErrorOnly) {
  SandboxChoice choice = sandbox_turned_off_by_user();
  EXPECT_FALSE(choice.fenced);
  EXPECT_EQ(choice.standard_error,
            "sandbox: web pages run without the sandbox, because WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set\n");
  EXPECT_FALSE(choice.message);
}

}  // namespace
}  // namespace nurt::shell
