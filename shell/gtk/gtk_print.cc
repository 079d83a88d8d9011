// A page's print() shows the desktop's print dialog without locking the user in: the dialog is
// shown, never run, and comes under the core's PageDialogPolicy like a save dialog, so a page
// that calls print() again after each cancel gets a longer pause each time, and the window
// closes with the dialog open. The page runs on meanwhile; what prints is the page as it
// stands when the user accepts. The user's own Ctrl+P shows the same dialog, as the user's
// request under the same policy.
#include <gtk/gtkunixprint.h>

#include <utility>

#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

using Outcome = PageDialogPolicy::Outcome;

std::optional<PrintDialog> take_print_dialog(BackendNative& native) {
  return std::exchange(native.dialogs.print, std::nullopt);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    if (!native.dialogs.print || native.dialogs.print->dialog != GTK_WIDGET(dialog)) return;
    std::optional<PrintDialog> open = take_print_dialog(native);
    if (response != GTK_RESPONSE_OK) {
      page_dialog_closed(native, Outcome::cancelled);
      gtk_widget_destroy(open->dialog);
      return;
    }
    auto* chosen = GTK_PRINT_UNIX_DIALOG(dialog);
    WebKitPrintOperation* operation = open->operation.get();
    g_autoptr(GtkPrintSettings) settings = gtk_print_unix_dialog_get_settings(chosen);
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chosen)) {
      gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
    }
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, gtk_print_unix_dialog_get_page_setup(chosen));
    page_dialog_closed(native, Outcome::accepted);
    gtk_widget_destroy(open->dialog);
    // Prints the page as it is now, not as it was at print().
    webkit_print_operation_print(operation);
  });
}

void show_print_dialog(BackendNative& native, WebKitPrintOperation* operation, NativeWindow& window) {
  GtkWidget* dialog = gtk_print_unix_dialog_new("Print", window.window);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation)) {
    gtk_print_unix_dialog_set_settings(unix_dialog, settings);
  }
  if (GtkPageSetup* setup = webkit_print_operation_get_page_setup(operation)) {
    gtk_print_unix_dialog_set_page_setup(unix_dialog, setup);
  }
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  // What the engine lays out itself when it prints, as its own dialog offers.
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                                        GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                        GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                        GTK_PRINT_CAPABILITY_SCALE));
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), &native);
  native.dialogs.print = PrintDialog{retain(operation), dialog, window.window};
  gtk_widget_show(dialog);
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    NativeWindow* window = native.find_by_view(view);
    if (window == nullptr) return;
    if (native.dialogs.policy.request(window->webview_label, PageDialogPolicy::Clock::now()) !=
        PageDialogPolicy::Verdict::ask) {
      return;
    }
    show_print_dialog(native, operation, *window);
  });
  // Handled in every case: the engine's own handler runs its print dialog in a nested loop,
  // modal, from inside the page's print().
  return TRUE;
}

}  // namespace

void take_over_printing(BackendNative& native, WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(on_print), &native);
}

void print_for_user(BackendNative& native, NativeWindow& window) {
  if (window.view == nullptr) return;
  if (native.dialogs.policy.user_request(window.webview_label) != PageDialogPolicy::Verdict::ask) return;
  ObjectPtr<WebKitPrintOperation> operation = adopt(webkit_print_operation_new(window.view));
  show_print_dialog(native, operation.get(), window);
}

bool dismiss_print_dialog(BackendNative& native) {
  std::optional<PrintDialog> open = take_print_dialog(native);
  if (!open) return false;
  gtk_widget_destroy(open->dialog);
  return true;
}

}  // namespace nurt::shell::gtk
