/*
 * Holds the shell-wide dialog rule as state. open_ is the one slot for a dialog or message,
 * message_waiting_ is the one queued message, and pauses_ holds each web view's row of cancels.
 * request(), user_request() and message() fill the slot, and dialog_closed() records the outcome
 * and hands the slot to the waiting message.
 */
#include "shell/dialogs/page_dialog_policy.h"

#include <algorithm>

namespace nurt::shell {
namespace {

// One cancel gives 3 s, two give 6 s, five give 48 s, and six give 96 s, clamped to 60 s. The loop
// stops once the limit is reached, so large counts cost no extra steps.
PageDialogPolicy::Clock::duration pause_after(int cancels_in_row) {
  PageDialogPolicy::Clock::duration pause = PageDialogPolicy::kFirstPause;
  for (int i = 1; i < cancels_in_row && pause < PageDialogPolicy::kLongestPause; ++i) pause *= 2;
  return std::min(pause, PageDialogPolicy::kLongestPause);
}

}  // namespace

PageDialogPolicy::Verdict PageDialogPolicy::request(std::string_view webview_label, Clock::time_point now) {
  if (open_) return Verdict::refuse_busy;
  if (auto it = pauses_.find(webview_label); it != pauses_.end() && now < it->second.until) {
    return Verdict::refuse_paused;
  }
  open_ = Open{std::string(webview_label)};
  return Verdict::ask;
}

PageDialogPolicy::Verdict PageDialogPolicy::user_request(std::string_view webview_label) {
  if (open_) return Verdict::refuse_busy;
  open_ = Open{std::string(webview_label), true};
  return Verdict::ask;
}

PageDialogPolicy::MessageVerdict PageDialogPolicy::message() {
  if (!open_) {
    open_ = Open{};
    return MessageVerdict::show;
  }
  if (message_waiting_) return MessageVerdict::drop;
  message_waiting_ = true;
  return MessageVerdict::wait;
}

bool PageDialogPolicy::dialog_closed(Outcome outcome, Clock::time_point now) {
  if (!open_) return false;
  if (open_->webview && !open_->users) {
    if (outcome == Outcome::cancelled) {
      Pause& pause = pauses_[*open_->webview];
      // The cap keeps the counter from overflowing. The entry outlives its pause, so the row goes
      // on until an accepted dialog erases it; a dismissal leaves the row as it was.
      pause.cancels_in_row = std::min(pause.cancels_in_row + 1, 1 << 16);
      pause.until = now + pause_after(pause.cancels_in_row);
    } else if (outcome == Outcome::accepted) {
      pauses_.erase(*open_->webview);
    }
  }
  open_.reset();
  if (!message_waiting_) return false;
  message_waiting_ = false;
  open_ = Open{};
  return true;
}

}  // namespace nurt::shell
