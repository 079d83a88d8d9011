// The messages shown about what a page started, and the one place where page dialogs are
// taken away with their window. Which dialog may show when is the core's PageDialogPolicy.
#include <utility>

#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

using Clock = PageDialogPolicy::Clock;
using Outcome = PageDialogPolicy::Outcome;

void show_waiting_message(BackendNative& native);

// Acts only on the message dialog on record, so a response from one already taken away is ignored;
// the record is cleared before the destroy, so it never names a dead widget.
void on_message_response(GtkDialog* dialog, gint, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  if (!native.dialogs.message || native.dialogs.message->dialog != GTK_WIDGET(dialog)) return;
  native.dialogs.message.reset();
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // A message has only one answer: the user read it.
  if (native.dialogs.policy.dialog_closed(Outcome::accepted, Clock::now())) show_waiting_message(native);
}

// Shows `message` now; the policy counts it as open already.
void present(BackendNative& native, NativeWindow& window, const DialogMessage& message) {
  // GTK_DIALOG_DESTROY_WITH_PARENT makes GTK destroy the message along with its parent window as
  // well.
  GtkWidget* dialog = gtk_message_dialog_new(window.window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "%s", message.primary.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.secondary.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), message.title.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), &native);
  // Recorded before it is shown, so its response handler and dismiss_page_dialogs can find it.
  native.dialogs.message = MessageDialog{dialog, window.window};
  gtk_widget_show(dialog);
}

void show_waiting_message(BackendNative& native) {
  // The exchange empties the slot first, so a waiting message is shown at most once, and a new one
  // may wait in its place.
  std::optional<WaitingMessage> waiting = std::exchange(native.dialogs.waiting, std::nullopt);
  NativeWindow* window = waiting ? native.find_window(waiting->window_label) : nullptr;
  if (window == nullptr) {
    // Its window went while it waited: nobody to tell.
    (void)native.dialogs.policy.dialog_closed(Outcome::dismissed, Clock::now());
    return;
  }
  present(native, *window, waiting->message);
}

}  // namespace

void show_message(BackendNative& native, std::string_view window_label, DialogMessage message) {
  // A message for a missing window returns before the policy is asked, so the policy never counts
  // it.
  NativeWindow* window = native.find_window(window_label);
  if (window == nullptr) return;
  switch (native.dialogs.policy.message()) {
    case PageDialogPolicy::MessageVerdict::show:
      present(native, *window, message);
      break;
    case PageDialogPolicy::MessageVerdict::wait:
      native.dialogs.waiting = WaitingMessage{std::string(window_label), std::move(message)};
      break;
    case PageDialogPolicy::MessageVerdict::drop:
      break;
  }
}

void page_dialog_closed(BackendNative& native, Outcome outcome) {
  if (native.dialogs.policy.dialog_closed(outcome, Clock::now())) show_waiting_message(native);
}

void dismiss_page_dialogs(BackendNative& native, GtkWindow* window) {
  PageDialogs& dialogs = native.dialogs;
  // Every window going takes the waiting message too; otherwise it goes only when its own window
  // is no longer on the list.
  if (window == nullptr || (dialogs.waiting && native.find_window(dialogs.waiting->window_label) == nullptr)) {
    dialogs.waiting.reset();
  }
  bool dismissed = false;
  // The flags gather into one close, so the policy hears of the dismissal once.
  if (dialogs.save && (window == nullptr || dialogs.save->window == window)) dismissed |= dismiss_save_dialog(native);
  if (dialogs.print && (window == nullptr || dialogs.print->window == window)) dismissed |= dismiss_print_dialog(native);
  if (dialogs.message && (window == nullptr || dialogs.message->window == window)) {
    // The record is cleared before the destroy, so on_message_response, should it still run, finds
    // no match and returns.
    GtkWidget* message = std::exchange(dialogs.message, std::nullopt)->dialog;
    gtk_widget_destroy(message);
    dismissed = true;
  }
  // This close may show the waiting message; one for a gone window was cleared just above.
  if (dismissed) page_dialog_closed(native, Outcome::dismissed);
}

}  // namespace nurt::shell::gtk
