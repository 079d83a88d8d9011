// The dialogs a page can bring up (gtk_downloads.cc, gtk_print.cc) and the messages about what
// a page started, shown under the core's PageDialogPolicy (gtk_dialogs.cc). Every one is
// non-modal and transient for its window: GTK delivers no close of a window while a modal
// dialog holds the grab, and closing the window must end the run even with one open. None is
// ever run in a nested loop, which would deliver bridge requests from inside its caller.
// Only shell/gtk includes this.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/dialogs/page_dialog_policy.h"
#include "shell/gtk/object_ptr.h"

namespace nurt::shell::gtk {

struct BackendNative;

// The save dialog open for a download (gtk_downloads.cc).
struct SaveDialog {
  ObjectPtr<WebKitDownload> download;
  ObjectPtr<GtkFileChooserNative> chooser;
  GtkWindow* window = nullptr;  // the dialog's parent
};

// The print dialog open for a page's print() (gtk_print.cc).
struct PrintDialog {
  ObjectPtr<WebKitPrintOperation> operation;
  GtkWidget* dialog = nullptr;  // owned by GTK's list of toplevels until destroyed
  GtkWindow* window = nullptr;  // the dialog's parent
};

// A message shown, or waiting for the open dialog to close.
struct MessageDialog {
  GtkWidget* dialog = nullptr;  // owned by GTK's list of toplevels until destroyed
  GtkWindow* window = nullptr;  // the dialog's parent
};
struct WaitingMessage {
  std::string window_label;
  DialogMessage message;
};

// At most one of save, print and message is open at a time: the policy's rule.
struct PageDialogs {
  PageDialogPolicy policy;
  std::optional<SaveDialog> save;
  std::optional<PrintDialog> print;
  std::optional<MessageDialog> message;
  std::optional<WaitingMessage> waiting;
};

// Shows `message` transient for window `window_label`, under the policy: at once when no other
// page dialog is open, once it closes otherwise, and not at all when another message waits
// already or the window is gone by then.
void show_message(BackendNative& native, std::string_view window_label, DialogMessage message);

// The open save or print dialog closed with `outcome`: tells the policy, and shows the waiting
// message if one is due.
void page_dialog_closed(BackendNative& native, PageDialogPolicy::Outcome outcome);

// Takes away every page dialog whose parent is `window`, which is being destroyed, or every
// one when `window` is null; a waiting message goes too. Never inside the callback boundary:
// it must run after a failure as well, or a dialog would keep a window that is gone.
void dismiss_page_dialogs(BackendNative& native, GtkWindow* window);

// Makes the page's print() show the print dialog described above (gtk_print.cc).
void take_over_printing(BackendNative& native, WebKitWebView* view);
// Takes away the open print dialog, if any (gtk_print.cc); the policy is told by the caller.
bool dismiss_print_dialog(BackendNative& native);
// Takes away the open save dialog, if any, and cancels its download (gtk_downloads.cc); the
// policy is told by the caller.
bool dismiss_save_dialog(BackendNative& native);

}  // namespace nurt::shell::gtk
