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
#include "shell/gtk/gtk_keys.h"
#include "shell/gtk/object_ptr.h"
#include "shell/links/new_window_rule.h"
#include "shell/web_process/sandbox_choice.h"

namespace nurt::shell::gtk {

// The notice a window shows in its view's place once the process of its page has ended
// (gtk_dead_page.cc). Its widgets are owned by the window's content box.
struct DeadPageNotice {
  GtkWidget* box = nullptr;
  GtkLabel* sentence = nullptr;
  GtkLabel* address_label = nullptr;
  GtkWidget* reload = nullptr;
  // The address the view had, kept as pages load: the view's own is gone once its process is.
  std::string address;
};

struct NativeWindow {
  std::string label;
  GtkWindow* window = nullptr;  // owned by GTK's list of toplevels until destroyed
  // The window's content below any menu bar: a vertical box that holds the web view and
  // whatever the shell shows beside it. Owned by the window.
  GtkBox* content = nullptr;
  std::string webview_label;
  WebKitWebView* view = nullptr;  // owned by the window, which contains it
  // The zoom keys of the key table count in this window (the description's zoomHotkeysEnabled).
  bool zoom_hotkeys = false;
  WindowKeys keys;
  DeadPageNotice dead_page;
};

// Whether `window` shows the notice of a page whose process ended, in place of its view
// (gtk_dead_page.cc). Keys go to the GtkWindow either way.
bool dead_page_shown(const NativeWindow& window);
// While the notice shows, loads the address the view had again in its place
// (gtk_dead_page.cc).
void reload_dead_page(NativeWindow& window);

// What the web processes' sandbox needs to know (gtk_sandbox.cc): the probe that runs from the
// backend's start until the first web context is made, and the choice made then, once per run.
struct SandboxState {
  std::optional<SandboxProbe> probe;
  std::optional<SandboxChoice> choice;
  bool message_shown = false;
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
  SandboxState sandbox;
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
  // The window that holds `widget`, or is it.
  NativeWindow* find_by_widget(GtkWidget* widget);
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

// Starts the probe of the sandbox, unless the user turned the sandbox off (gtk_sandbox.cc).
void start_sandbox_probe(BackendNative& native);
// Turns the sandbox on for `context`, or leaves it off as the probe or the user decided; the
// first call waits for the probe and says on standard error when pages run unfenced.
void fence_web_context(BackendNative& native, WebKitWebContext* context);
// Shows the message that pages run unfenced in window `window_label`, the first time only,
// when the machine is the reason (gtk_sandbox.cc).
void tell_sandbox_choice(BackendNative& native, std::string_view window_label);
// Keeps the profile's cookies in a file of `data_folder`, made 0600 before the engine opens
// it (gtk_profile.cc). Before the first request of any view of `manager`.
Status keep_cookies(WebKitWebsiteDataManager* manager, const std::string& data_folder);
// Packs the notice of a dead page beside `window`'s view, hidden, and shows it in the view's
// place when the process of its page ends (gtk_dead_page.cc).
void watch_for_dead_page(BackendNative& native, NativeWindow& window, const std::string& address);

// Detaches the claim on the identifier from this state and drops it (gtk_instance.cc).
void release_instance(BackendNative& native);

// Builds the GtkWindow for `options` (gtk_window.cc). Errors for what cannot be honoured at all.
Result<GtkWindow*> build_window(BackendNative& native, const WindowOptions& options);
// Holds the content of `window` between the description's smallest and largest size,
// whatever decorations or menu bar the window adds around it (gtk_window.cc).
void hold_content_size(GtkWindow* window, GtkBox* content, const WindowDescription& d);

}  // namespace nurt::shell::gtk
