// When a dialog that a page started may be shown: the save dialog of a download, the print
// dialog, and the messages about something a page started that failed (a download, an address
// no application could open). One rule for all of them, so that a page can neither bury the
// user under dialogs nor bring one back as fast as the user closes it:
//
// - One such dialog at a time, in the whole shell. A save or print request while one is open
//   is dropped; a message waits until the open dialog is gone, and only one message waits.
// - After the user cancels a save or print dialog, that web view gets no new one for a pause
//   that doubles with each cancel in a row: 3 s, 6 s, 12 s, ... and 60 s at most; a dialog the
//   user accepts brings it back to 3 s. Requests during the pause are dropped, and do not make
//   it longer.
// - The user's own request (Ctrl+P) is not a page's: it is dropped only while a dialog is
//   open, never for a page's pause, and the user's own cancel starts no pause, nor ends one.
//
// Time comes in as a value, so the rule needs no clock of its own.
//
//   PageDialogPolicy policy;
//   if (policy.request("main", now) == PageDialogPolicy::Verdict::ask) show_the_dialog();
//   policy.dialog_closed(PageDialogPolicy::Outcome::cancelled, now);   // the user said no
//   policy.request("main", now + 1s) == PageDialogPolicy::Verdict::refuse_paused;
//   policy.message() == PageDialogPolicy::MessageVerdict::show;        // nothing is open
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nurt::shell {

// The text of a message dialog: its window's title, the message, and the line that explains it.
struct DialogMessage {
  std::string title;
  std::string primary;
  std::string secondary;
};

class PageDialogPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  // The pause after a first cancel, and the longest one, however many cancels come in a row.
  static constexpr Clock::duration kFirstPause = std::chrono::seconds(3);
  static constexpr Clock::duration kLongestPause = std::chrono::seconds(60);

  enum class Verdict {
    ask,            // show the dialog; it counts as open until dialog_closed()
    refuse_busy,    // a dialog or message is open already: drop this request
    refuse_paused,  // the user cancelled one of this web view's dialogs moments ago: drop it
  };
  enum class Outcome {
    accepted,   // the user went ahead (saved, printed, or read the message)
    cancelled,  // the user declined: the web view's pause starts
    dismissed,  // the dialog went without an answer (its window or its download is gone)
  };
  enum class MessageVerdict {
    show,  // nothing is open: show it now; it counts as open until dialog_closed()
    wait,  // keep it, and show it when dialog_closed() says so
    drop,  // a message waits already
  };

  // A save or print dialog that web view `webview_label` asked for at `now`.
  Verdict request(std::string_view webview_label, Clock::time_point now);
  // A dialog the user asked for in web view `webview_label`, with a key of the shell.
  Verdict user_request(std::string_view webview_label);
  // A message to show.
  MessageVerdict message();
  // The open dialog or message is gone, at `now`. True when the waiting message is to be shown
  // now: it counts as open from here. Does nothing, and is false, when nothing is open.
  [[nodiscard]] bool dialog_closed(Outcome outcome, Clock::time_point now);

  bool dialog_open() const { return open_.has_value(); }
  bool message_waiting() const { return message_waiting_; }

 private:
  struct Open {
    std::optional<std::string> webview;  // whose save or print dialog it is; none for a message
    bool users = false;                  // the user asked for it, not the page
  };
  struct Pause {
    int cancels_in_row = 0;
    Clock::time_point until{};
  };

  std::optional<Open> open_;
  bool message_waiting_ = false;
  std::map<std::string, Pause, std::less<>> pauses_;
};

}  // namespace nurt::shell
