// The GTK backend's private state, shared by its source files. Only shell/gtk includes this.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "shell/backend/backend.h"
#include "shell/gtk/gtk_backend.h"
#include "shell/gtk/gtk_dialogs.h"
#include "shell/gtk/object_ptr.h"
#include "shell/links/new_window_rule.h"

namespace nurt::shell::gtk {

struct NativeWindow {
  std::string label;
  GtkWindow* window = nullptr;  // owned by GTK's list of toplevels until destroyed
  // The window's content below any menu bar: a vertical box that holds the web view and
  // whatever the shell shows beside it. Owned by the window.
  GtkBox* content = nullptr;
  std::string webview_label;
  WebKitWebView* view = nullptr;  // owned by the window, which contains it
  bool zoom_hotkeys = false;
};

// What launches of the user's browser (gtk_links.cc) share: cancelled when the backend goes,
// so that a launch finishing later does not reach it.
struct Launches {
  ObjectPtr<GCancellable> alive = adopt(g_cancellable_new());
  Launches() = default;
  Launches(const Launches&) = delete;
  Launches& operator=(const Launches&) = delete;
  ~Launches() { g_cancellable_cancel(alive.get()); }
};

// The local-asset jobs that may still call the delegate from GLib's workers. Each job shares
// it, so that a job whose completion runs after the backend is gone finds it closed.
struct LocalJobs {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;  // handed to a worker and not yet past their delegate call
  // Set once, on the main thread: from then on no job calls the delegate.
  bool closed = false;
};

// How the desktop marked this process's launch, read from the environment before the
// toolkit's initialisation takes the startup id out of it (gtk_instance.cc).
struct LaunchIds {
  std::string startup_id;        // X11 startup notification
  std::string activation_token;  // Wayland activation
};
LaunchIds read_launch_ids();

struct BackendNative {
  // Null once released: no event reaches the core any more.
  BackendDelegate* delegate = nullptr;
  Owned<GMainLoop, g_main_loop_unref> loop;
  // The first failure raised inside a callback. Once set, no further event reaches the core.
  std::exception_ptr failure;
  std::vector<std::unique_ptr<NativeWindow>> windows;
  // One web context per profile folder; ephemeral ones are never shared.
  std::map<std::string, ObjectPtr<WebKitWebContext>> contexts;
  NewWindowRule new_windows;
  Launches launches;
  // The save and print dialogs and the messages that pages bring up (gtk_dialogs.h).
  PageDialogs dialogs;
  std::shared_ptr<LocalJobs> local_jobs = std::make_shared<LocalJobs>();
  LaunchIds launch;
  // This process's claim on the identifier, while it is the first of it (gtk_instance.cc).
  ObjectPtr<GApplication> instance;
  // The startup id of a later launch, from its activation's data until it is emitted.
  std::string later_startup_id;

  NativeWindow* find_window(std::string_view label);
  NativeWindow* find_by_view(WebKitWebView* view);
};

// Runs `body` at the boundary of a GLib, GTK or WebKit callback. A failure raised inside never
// unwinds through their C frames: it is kept, the loop is quit, and `GtkBackend::run` raises it
// again once the loop has returned. The failure's report was written where it was raised.
// After a failure, or once the delegate is released, `body` does not run.
template <class Body>
void at_callback_boundary(BackendNative& native, Body&& body) noexcept;

// For anything else that escapes a callback: reports it as an unrecovered failure and keeps it.
void keep_unexpected(BackendNative& native, std::exception_ptr escaped) noexcept;

template <class Body>
void at_callback_boundary(BackendNative& native, Body&& body) noexcept {
  if (native.failure || native.delegate == nullptr) return;
  try {
    body();
  } catch (const runtime::Failure&) {
    native.failure = std::current_exception();
    if (native.loop) g_main_loop_quit(native.loop.get());
  } catch (...) {
    keep_unexpected(native, std::current_exception());
  }
}

// The two scheme handlers (gtk_schemes.cc), registered on every web context.
void register_shell_schemes(BackendNative& native, WebKitWebContext* context);

// Makes every download of `context` wait for the user's choice of a destination in a save
// dialog (gtk_downloads.cc).
void ask_before_downloads(BackendNative& native, WebKitWebContext* context);
// Sends what `view`'s pages open in a new window to the user's browser, as far as the core's
// NewWindowRule lets it (gtk_links.cc).
void open_new_windows_in_browser(BackendNative& native, WebKitWebView* view);
// Closes the local-asset jobs and waits for those still inside their delegate call
// (gtk_schemes.cc). Main thread.
void close_local_jobs(LocalJobs& jobs);

// Detaches the claim on the identifier from this state and drops it (gtk_instance.cc).
void release_instance(BackendNative& native);

// Builds the GtkWindow for `options` (gtk_window.cc). Errors for what cannot be honoured at all.
Result<GtkWindow*> build_window(BackendNative& native, const WindowOptions& options);
// Holds the content of `window` between the description's smallest and largest size,
// whatever decorations or menu bar the window adds around it (gtk_window.cc).
void hold_content_size(GtkWindow* window, GtkBox* content, const WindowDescription& d);

}  // namespace nurt::shell::gtk
