// Which downloads may ask the user where to save them, and the name the save dialog proposes.
// Every download waits for the user's choice of a destination; these rules keep a page from
// burying the user under save dialogs: one dialog at a time in the whole shell, and after the
// user cancels one, no dialog for that web view during a short pause. Downloads asked for
// meanwhile are cancelled. Time comes in as a value, so the rules need no clock of their own.
//
//   DownloadPolicy policy;
//   if (policy.request("main", now) == DownloadPolicy::Verdict::ask) show_the_dialog();
//   policy.dialog_closed(DownloadPolicy::Outcome::cancelled, now);   // the user said no
//   policy.request("main", now + 1s) == DownloadPolicy::Verdict::refuse_paused;
//   save_file_name("../../.profile") == "profile";
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nurt::shell {

class DownloadPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a web view gets no save dialog after the user cancelled one of its downloads.
  static constexpr Clock::duration kPauseAfterCancel = std::chrono::seconds(3);

  enum class Verdict {
    ask,            // show the save dialog; it counts as open until dialog_closed()
    refuse_busy,    // a save dialog is open already: cancel this download
    refuse_paused,  // the user cancelled one of this web view's downloads moments ago
  };
  enum class Outcome {
    saved,      // the user chose a destination
    cancelled,  // the user declined: the web view's pause starts
    dismissed,  // the dialog went without an answer (its window or download is gone)
  };

  // A download that web view `webview_label` asked for at `now`.
  Verdict request(std::string_view webview_label, Clock::time_point now);
  // The open dialog is gone, at `now`. Does nothing when no dialog is open.
  void dialog_closed(Outcome outcome, Clock::time_point now);
  bool dialog_open() const { return open_for_.has_value(); }

 private:
  std::optional<std::string> open_for_;  // the web view whose download the open dialog is for
  std::map<std::string, Clock::time_point, std::less<>> cancelled_at_;
};

// The name a save dialog proposes for the name a page suggested: a plain file name, never a
// path. Only the part after the last "/" or "\" counts; control characters and the invisible
// marks that reorder text (which can disguise an extension) go, as do leading dots (no hidden
// file) and surrounding white space; bytes that are not UTF-8 become U+FFFD; a name longer than
// a file name may be is shortened, keeping a short extension. "download" when nothing is left.
std::string save_file_name(std::string_view suggested);

}  // namespace nurt::shell
