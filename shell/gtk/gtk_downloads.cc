// Downloads wait for the user: each one asks for its destination in the desktop's save dialog,
// and starts only when the user saves. Whether a download may ask is the core's
// PageDialogPolicy, the name proposed and its cut are shell/downloads'; this file shows the
// dialog, carries out the answer, and tells the user when a saved download fails.
#include <unistd.h>

#include <utility>

#include "shell/downloads/download_failure.h"
#include "shell/downloads/save_file_name.h"
#include "shell/gtk/native.h"

namespace nurt::shell::gtk {
namespace {

using Outcome = PageDialogPolicy::Outcome;

std::string start_folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) return downloads;
  return g_get_home_dir();
}

// The longest name a download in `folder` can have, with the engine's transfer suffix.
std::size_t name_limit(const std::string& folder) { return download_name_limit(pathconf(folder.c_str(), _PC_NAME_MAX)); }

std::string display_name(const std::string& path) {
  g_autofree char* text = g_filename_display_name(path.c_str());
  return text;
}

// The window whose page started `download`; null when it has none, or none of ours.
NativeWindow* window_of(BackendNative& native, WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  return view != nullptr ? native.find_by_view(view) : nullptr;
}

std::optional<SaveDialog> take_save_dialog(BackendNative& native) {
  return std::exchange(native.dialogs.save, std::nullopt);
}

// The download the user saved, watched until it ends.
struct Saved {
  BackendNative* native;
  std::string path;  // where the user chose to save it, in the file system's encoding
};

void on_saved_download_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto& saved = *static_cast<Saved*>(data);
  BackendNative& native = *saved.native;
  at_callback_boundary(native, [&] {
    // The user's cancel, or the shell's own (a dismissed dialog, a closed window), tells nothing new.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
    NativeWindow* window = window_of(native, download);
    if (window == nullptr) return;
    DownloadFailure reason = DownloadFailure::other;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK)) reason = DownloadFailure::connection;
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
      reason = DownloadFailure::destination;
    }
    show_message(native, window->label, download_failed_message(display_name(saved.path), reason));
  });
}

// Starts `download` into `path`, the file the user chose in `dialog`.
void save_to(BackendNative& native, WebKitDownload* download, const std::string& path) {
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  g_autofree char* typed = g_path_get_basename(path.c_str());
  // The dialog takes any name the user types; one too long for the folder with the engine's
  // suffix would fail after Save, so it is cut as the proposed names are.
  std::string name = cut_file_name(typed, name_limit(folder));
  std::string chosen = name == typed ? path : std::string(folder) + G_DIR_SEPARATOR_S + name;
  const bool exists = g_file_test(chosen.c_str(), G_FILE_TEST_EXISTS);
  if (name != typed && exists) {
    // The user confirmed no replacement of that file: save nothing, and say why.
    page_dialog_closed(native, Outcome::accepted);
    webkit_download_cancel(download);
    if (NativeWindow* window = window_of(native, download)) {
      show_message(native, window->label, shortened_name_taken_message(display_name(path), display_name(name)));
    }
    return;
  }
  g_autofree char* uri = g_filename_to_uri(chosen.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    page_dialog_closed(native, Outcome::cancelled);
    webkit_download_cancel(download);
    return;
  }
  page_dialog_closed(native, Outcome::accepted);
  // The chooser asks before it accepts a file that exists: only then may the download
  // replace one, and only the one it asked about.
  webkit_download_set_allow_overwrite(download, name == typed && exists);
  g_signal_connect_data(download, "failed", G_CALLBACK(on_saved_download_failed), new Saved{&native, chosen},
                        [](gpointer data, GClosure*) { delete static_cast<Saved*>(data); }, GConnectFlags(0));
  webkit_download_set_destination(download, uri);
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  at_callback_boundary(native, [&] {
    if (!native.dialogs.save || native.dialogs.save->chooser.get() != GTK_FILE_CHOOSER_NATIVE(dialog)) return;
    // The chooser is released here, inside its own response handler, as GTK's documentation does.
    std::optional<SaveDialog> open = take_save_dialog(native);
    WebKitDownload* download = open->download.get();
    g_autofree char* path = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (path == nullptr) {
      page_dialog_closed(native, Outcome::cancelled);
      webkit_download_cancel(download);
      return;
    }
    save_to(native, download, path);
  });
}

void show_save_dialog(BackendNative& native, WebKitDownload* download, NativeWindow& window, const char* suggested) {
  ObjectPtr<GtkFileChooserNative> chooser = adopt(
      gtk_file_chooser_native_new("Save File", window.window, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
  auto* files = GTK_FILE_CHOOSER(chooser.get());
  const std::string folder = start_folder();
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_current_folder(files, folder.c_str());
  gtk_file_chooser_set_current_name(files,
                                    save_file_name(suggested != nullptr ? suggested : "", name_limit(folder)).c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), FALSE);
  g_signal_connect(chooser.get(), "response", G_CALLBACK(on_response), &native);
  native.dialogs.save = SaveDialog{retain(download), chooser, window.window};
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser.get()));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& native = *static_cast<BackendNative*>(data);
  bool asked = false;
  at_callback_boundary(native, [&] {
    NativeWindow* window = window_of(native, download);
    // Without a window of its own there is nobody to ask.
    if (window == nullptr) return;
    if (native.dialogs.policy.request(window->webview_label, PageDialogPolicy::Clock::now()) !=
        PageDialogPolicy::Verdict::ask) {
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

bool dismiss_save_dialog(BackendNative& native) {
  std::optional<SaveDialog> open = take_save_dialog(native);
  if (!open) return false;
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->chooser.get()));
  webkit_download_cancel(open->download.get());
  return true;
}

}  // namespace nurt::shell::gtk
