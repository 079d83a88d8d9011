// Downloads wait for the user: each one asks for its destination in the desktop's save dialog,
// and starts only when the user saves. Which downloads may ask, and the name proposed, are the
// core's DownloadPolicy; this file shows the dialog and carries out the answer.
#include <utility>

#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

std::string start_folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_home_dir();
}

std::optional<SaveDialog> take_save_dialog(BackendNative& native) {
  std::optional<SaveDialog> open = std::exchange(native.save_dialog, std::nullopt);
  if (open && open->window_destroyed != 0) g_signal_handler_disconnect(open->window, open->window_destroyed);
  return open;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    if (!native.save_dialog || native.save_dialog->chooser.get() != GTK_FILE_CHOOSER_NATIVE(dialog)) return;
    // The chooser is released here, inside its own response handler, as GTK's documentation does.
    std::optional<SaveDialog> open = take_save_dialog(native);
    WebKitDownload* download = open->download.get();
    g_autofree char* path = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    g_autofree char* uri = path != nullptr ? g_filename_to_uri(path, nullptr, nullptr) : nullptr;
    if (uri == nullptr) {
      native.downloads.dialog_closed(DownloadPolicy::Outcome::cancelled, DownloadPolicy::Clock::now());
      webkit_download_cancel(download);
      return;
    }
    native.downloads.dialog_closed(DownloadPolicy::Outcome::saved, DownloadPolicy::Clock::now());
    // The chooser asks before it accepts a file that exists: only then may the download
    // replace one.
    webkit_download_set_allow_overwrite(download, g_file_test(path, G_FILE_TEST_EXISTS));
    webkit_download_set_destination(download, uri);
  });
}

void on_parent_destroyed(GtkWidget*, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] { dismiss_save_dialog(native); });
}

void show_save_dialog(BackendNative& native, WebKitDownload* download, NativeWindow& window, const char* suggested) {
  ObjectPtr<GtkFileChooserNative> chooser = adopt(
      gtk_file_chooser_native_new("Save File", window.window, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
  auto* files = GTK_FILE_CHOOSER(chooser.get());
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_current_folder(files, start_folder().c_str());
  gtk_file_chooser_set_current_name(files, save_file_name(suggested != nullptr ? suggested : "").c_str());
  // Not modal: GTK delivers no close of a window while a modal dialog holds the grab, and
  // closing the window must end the run even with the dialog open.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), FALSE);
  g_signal_connect(chooser.get(), "response", G_CALLBACK(on_response), &native);
  SaveDialog& open = native.save_dialog.emplace();
  open.download = retain(download);
  open.chooser = chooser;
  open.window = window.window;
  open.window_destroyed = g_signal_connect(window.window, "destroy", G_CALLBACK(on_parent_destroyed), &native);
  // Shown, never run: a nested loop would deliver bridge requests from inside this handler.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser.get()));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  bool asked = false;
  at_callback_boundary(native, [&] {
    WebKitWebView* view = webkit_download_get_web_view(download);
    NativeWindow* window = view != nullptr ? native.find_by_view(view) : nullptr;
    // Without a window of its own there is nobody to ask.
    if (window == nullptr) return;
    if (native.downloads.request(window->webview_label, DownloadPolicy::Clock::now()) != DownloadPolicy::Verdict::ask) {
      return;
    }
    show_save_dialog(native, download, *window, suggested);
    asked = true;
  });
  if (!asked) webkit_download_cancel(download);
  // Handled in every case: the engine's own handler would save at once under the page's name.
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
}

}  // namespace

void ask_before_downloads(BackendNative& native, WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &native);
}

void dismiss_save_dialog(BackendNative& native) {
  std::optional<SaveDialog> open = take_save_dialog(native);
  if (!open) return;
  native.downloads.dialog_closed(DownloadPolicy::Outcome::dismissed, DownloadPolicy::Clock::now());
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->chooser.get()));
  webkit_download_cancel(open->download.get());
}

}  // namespace nurt::shell::gtk
