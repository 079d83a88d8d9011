/*
 * Drives PageDialogPolicy through table-driven scenarios. Each Scenario is a list of Steps
 * replayed on a fresh policy: every step turns its offset in seconds into a steady_clock time,
 * calls the matching member, and then checks the verdict along with dialog_open() and
 * message_waiting(). A second test requests and cancels a thousand times to check that the pause
 * doubles from 3 s and then stays at 60 s.
 */
#include "shell/dialogs/page_dialog_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nurt::shell {
namespace {

using Verdict = PageDialogPolicy::Verdict;
using Outcome = PageDialogPolicy::Outcome;
using MessageVerdict = PageDialogPolicy::MessageVerdict;

// One step of a scenario, `at` seconds after its start: a save or print dialog asked for by
// `label`, a message, or the open dialog closed with `outcome` (and whether the waiting
// message is then due).
struct Step {
  // Which member of the policy the step calls; this also decides which of the fields below are
  // compared.
  enum class Kind { request, user_request, message, close } kind;
  // Seconds from the scenario's start; values such as 3.999 sit one millisecond before a pause
  // ends.
  double at;
  // The web view label for request and user_request steps; empty for messages and closes.
  std::string_view label = {};
  // The expected result of request or user_request; left at ask and unused for the other kinds.
  Verdict verdict = Verdict::ask;
  MessageVerdict message = MessageVerdict::show;
  Outcome outcome = Outcome::accepted;
  // Whether dialog_closed() must return true, that is, hand the slot to the waiting message.
  bool message_due = false;
};

// The helpers fill Step in aggregate order (kind, at, label, verdict, message, outcome,
// message_due), so the order of Step's fields must not change.
Step ask(double at, std::string_view label, Verdict expected) { return {Step::Kind::request, at, label, expected}; }
// The user's own request, with a key of the shell.
Step user(double at, std::string_view label, Verdict expected) { return {Step::Kind::user_request, at, label, expected}; }
// The placeholder verdict ask only keeps the positional order so that the expected value lands in
// the message field.
Step message(double at, MessageVerdict expected) { return {Step::Kind::message, at, {}, Verdict::ask, expected}; }
Step close(double at, Outcome outcome, bool message_due = false) {
  return {Step::Kind::close, at, {}, Verdict::ask, MessageVerdict::show, outcome, message_due};
}

// A named list of steps; the name goes into SCOPED_TRACE, so a failure reports which scenario
// broke.
struct Scenario {
  std::string_view name;
  std::vector<Step> steps;
};

// Worked example from the doubling scenario: the cancel at 10 s is the second in a row, so
// pause_after gives 6 s and the pause ends at 16 s; 15.999 is then refused and 16 is asked. The
// seventh cancel, at 160 s, would give 192 s but is clamped to 60 s, so the pause ends at 220 s.
const Scenario kScenarios[] = {
    {"one dialog at a time, in the whole shell",
     {ask(0, "main", Verdict::ask), ask(0.01, "main", Verdict::refuse_busy), ask(0.02, "other", Verdict::refuse_busy),
      close(0.03, Outcome::accepted), ask(0.031, "other", Verdict::ask), ask(0.032, "main", Verdict::refuse_busy)}},
    {"an accepted dialog starts no pause",
     {ask(0, "main", Verdict::ask), close(0.1, Outcome::accepted), ask(0.1, "main", Verdict::ask)}},
    {"a dismissed dialog starts no pause",
     {ask(0, "main", Verdict::ask), close(0.1, Outcome::dismissed), ask(0.1, "main", Verdict::ask)}},
    {"a cancel pauses that web view for 3 s, counted from the cancel",
     {ask(0, "main", Verdict::ask), close(1, Outcome::cancelled), ask(1, "main", Verdict::refuse_paused),
      ask(3.999, "main", Verdict::refuse_paused), ask(4, "main", Verdict::ask)}},
    {"the pause is the web view's own",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(0.001, "other", Verdict::ask),
      close(0.002, Outcome::dismissed), ask(0.003, "main", Verdict::refuse_paused), ask(3, "main", Verdict::ask)}},
    {"requests dropped during the pause do not lengthen it",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(1, "main", Verdict::refuse_paused),
      ask(2, "main", Verdict::refuse_paused), ask(2.999, "main", Verdict::refuse_paused), ask(3, "main", Verdict::ask)}},
    {"the pause doubles with each cancel in a row, up to 60 s",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled),                                    // 3 s
      ask(3, "main", Verdict::ask), close(10, Outcome::cancelled), ask(15.999, "main", Verdict::refuse_paused),  // 6 s
      ask(16, "main", Verdict::ask), close(16, Outcome::cancelled), ask(27.999, "main", Verdict::refuse_paused),  // 12 s
      ask(28, "main", Verdict::ask), close(28, Outcome::cancelled), ask(51.999, "main", Verdict::refuse_paused),  // 24 s
      ask(52, "main", Verdict::ask), close(52, Outcome::cancelled), ask(99.999, "main", Verdict::refuse_paused),  // 48 s
      ask(100, "main", Verdict::ask), close(100, Outcome::cancelled), ask(159.999, "main", Verdict::refuse_paused),
      ask(160, "main", Verdict::ask), close(160, Outcome::cancelled), ask(219.999, "main", Verdict::refuse_paused),
      ask(220, "main", Verdict::ask)}},
    {"an accepted dialog brings the pause back to 3 s",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(3, "main", Verdict::ask),
      close(3, Outcome::cancelled), ask(9, "main", Verdict::ask), close(9, Outcome::accepted),
      ask(9, "main", Verdict::ask), close(9, Outcome::cancelled), ask(11.999, "main", Verdict::refuse_paused),
      ask(12, "main", Verdict::ask)}},
    {"a dismissed dialog neither ends the row of cancels nor pauses",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(3, "main", Verdict::ask),
      close(3, Outcome::dismissed), ask(3, "main", Verdict::ask), close(3, Outcome::cancelled),
      ask(8.999, "main", Verdict::refuse_paused), ask(9, "main", Verdict::ask)}},
    {"the cancels of one web view do not lengthen another's pause",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(3, "main", Verdict::ask),
      close(3, Outcome::cancelled), ask(3, "other", Verdict::ask), close(3, Outcome::cancelled),
      ask(5.999, "other", Verdict::refuse_paused), ask(6, "other", Verdict::ask),
      close(6, Outcome::accepted), ask(8.999, "main", Verdict::refuse_paused), ask(9, "main", Verdict::ask)}},
    {"closing when nothing is open changes nothing",
     {close(0, Outcome::cancelled), ask(0.001, "main", Verdict::ask), close(0.002, Outcome::accepted),
      close(0.003, Outcome::cancelled), ask(0.004, "main", Verdict::ask)}},
    {"a busy refusal starts no pause",
     {ask(0, "main", Verdict::ask), ask(0.001, "other", Verdict::refuse_busy), close(0.002, Outcome::accepted),
      ask(0.003, "other", Verdict::ask)}},
    {"a message shows when nothing is open, and then holds off the dialogs",
     {message(0, MessageVerdict::show), ask(0.1, "main", Verdict::refuse_busy), close(1, Outcome::accepted),
      ask(1, "main", Verdict::ask)}},
    {"a message waits for the open dialog, and only one waits",
     {ask(0, "main", Verdict::ask), message(1, MessageVerdict::wait), message(2, MessageVerdict::drop),
      ask(2, "other", Verdict::refuse_busy), close(3, Outcome::cancelled, true), ask(3, "other", Verdict::refuse_busy),
      message(3.5, MessageVerdict::wait), close(4, Outcome::accepted, true), close(5, Outcome::accepted),
      message(5, MessageVerdict::show)}},
    {"a message after a cancel shows at once, and its close starts no pause",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), message(0, MessageVerdict::show),
      close(0.5, Outcome::cancelled), ask(0.5, "other", Verdict::ask), close(0.5, Outcome::accepted),
      ask(2.999, "main", Verdict::refuse_paused), ask(3, "main", Verdict::ask)}},
    {"the user's own request opens the dialog",
     {user(0, "main", Verdict::ask), ask(0.1, "main", Verdict::refuse_busy), close(1, Outcome::accepted),
      ask(1, "main", Verdict::ask)}},
    {"the user's own request does nothing while a page dialog is open",
     {ask(0, "main", Verdict::ask), user(0.1, "main", Verdict::refuse_busy), close(0.2, Outcome::cancelled),
      user(0.3, "main", Verdict::ask)}},
    {"the user's own request does nothing while a message is open",
     {message(0, MessageVerdict::show), user(0.1, "main", Verdict::refuse_busy), close(0.2, Outcome::accepted),
      user(0.3, "main", Verdict::ask)}},
    {"a pause that a page's cancelled dialog started does not swallow the user's request",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), ask(1, "main", Verdict::refuse_paused),
      user(1, "main", Verdict::ask), close(1.5, Outcome::accepted),
      // and the page's pause goes on as it was
      ask(2, "main", Verdict::refuse_paused), ask(3, "main", Verdict::ask)}},
    {"the user's own cancel starts no pause",
     {user(0, "main", Verdict::ask), close(0.5, Outcome::cancelled), ask(0.6, "main", Verdict::ask),
      close(0.7, Outcome::accepted), user(0.8, "main", Verdict::ask), close(0.9, Outcome::cancelled),
      user(1, "main", Verdict::ask)}},
    {"the user's cancels neither lengthen nor end a page's row of cancels",
     {ask(0, "main", Verdict::ask), close(0, Outcome::cancelled), user(1, "main", Verdict::ask),
      close(1, Outcome::cancelled), user(1.5, "main", Verdict::ask), close(1.5, Outcome::accepted),
      ask(2.999, "main", Verdict::refuse_paused), ask(3, "main", Verdict::ask), close(3, Outcome::cancelled),
      // the page's second cancel in a row: 6 s
      ask(8.999, "main", Verdict::refuse_paused), ask(9, "main", Verdict::ask)}},
    {"a message waits for the user's dialog too",
     {user(0, "main", Verdict::ask), message(0.1, MessageVerdict::wait), close(0.2, Outcome::cancelled, true),
      user(0.3, "main", Verdict::refuse_busy), close(0.4, Outcome::accepted), ask(0.5, "main", Verdict::ask)}},
};

TEST(PageDialogPolicy, Scenarios) {
  // The scenarios' times are written against these two values, so changing either constant fails
  // here rather than deep inside a scenario.
  static_assert(PageDialogPolicy::kFirstPause == std::chrono::seconds(3));
  static_assert(PageDialogPolicy::kLongestPause == std::chrono::seconds(60));
  // Any start will do: the rule looks at differences of time only.
  const PageDialogPolicy::Clock::time_point start = PageDialogPolicy::Clock::time_point{} + std::chrono::hours(100);
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    // A fresh policy for each scenario keeps pauses_ and the open slot of one scenario out of the
    // next.
    PageDialogPolicy policy;
    int index = 0;
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      // Converts fractional seconds into the clock's own ticks; duration_cast truncates toward
      // zero.
      const auto now = start + std::chrono::duration_cast<PageDialogPolicy::Clock::duration>(
                                   std::chrono::duration<double>(step.at));
      switch (step.kind) {
        case Step::Kind::close:
          EXPECT_EQ(policy.dialog_closed(step.outcome, now), step.message_due);
          // A message that is due counts as open at once.
          EXPECT_EQ(policy.dialog_open(), step.message_due);
          // After any close, no message is left waiting: either it was promoted or none was
          // queued, since message() queues only while something is open.
          EXPECT_FALSE(policy.message_waiting());
          break;
        case Step::Kind::user_request:
          EXPECT_EQ(policy.user_request(step.label), step.verdict);
          // A user request always leaves the slot open: ask opens it, and refuse_busy means
          // something held it already.
          EXPECT_TRUE(policy.dialog_open());
          break;
        case Step::Kind::request:
          EXPECT_EQ(policy.request(step.label, now), step.verdict);
          // Open after an ask, and still open after a busy refusal; a pause refuses only while none is.
          EXPECT_EQ(policy.dialog_open(), step.verdict != Verdict::refuse_paused);
          break;
        case Step::Kind::message:
          EXPECT_EQ(policy.message(), step.message);
          // Whether it is shown, waiting or dropped, a message always finds the slot open or
          // leaves it open.
          EXPECT_TRUE(policy.dialog_open());
          // The wait verdict sets the flag. Drop happens only when a message is already waiting,
          // so the flag is set then too.
          EXPECT_EQ(policy.message_waiting(), step.message != MessageVerdict::show);
          break;
      }
    }
  }
}

// Checks that the 60 s cap holds for a long row of cancels: dialog_closed caps the counter, and
// pause_after stops doubling at the limit.
TEST(PageDialogPolicy, AThousandCancelsInARowStillPauseFor60Seconds) {
  using std::chrono::milliseconds;
  PageDialogPolicy policy;
  PageDialogPolicy::Clock::time_point now{};
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE(i);
    // Each request comes exactly at the end of the previous pause. There now < until is false, so
    // the request must be asked.
    ASSERT_EQ(policy.request("main", now), Verdict::ask);
    (void)policy.dialog_closed(Outcome::cancelled, now);
    // Expected pause after the (i+1)th cancel is 3 s times 2 to the power min(i, 5), capped at 60
    // s. For example, i = 4 gives 48 s, and i = 5 gives 96 s, which is cut to 60 s. min(i, 5)
    // keeps the shift small for large i.
    const auto pause = std::min<PageDialogPolicy::Clock::duration>(std::chrono::seconds(3) * (1LL << std::min(i, 5)),
                                                                   std::chrono::seconds(60));
    // One millisecond before the end, the web view must still be refused.
    ASSERT_EQ(policy.request("main", now + pause - milliseconds(1)), Verdict::refuse_paused);
    // Moves to the pause's end, where the next iteration's request must be asked.
    now += pause;
  }
}

}  // namespace
}  // namespace nurt::shell
