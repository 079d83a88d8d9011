// The seam between the shell's core and the window toolkit. The core says what it needs
// through `Backend`; the toolkit reports what happened through `BackendDelegate`, which the
// core implements. Toolkit types never cross this header. shell/gtk implements the backend
// on GTK 3 and WebKitGTK; tests use a fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"
#include "shell/backend/menu_layout.h"
#include "shell/backend/resource_id.h"
#include "shell/backend/window_records.h"
#include "shell/bridge/raw_bridge_request.h"
#include "shell/bridge/scheme_response.h"
#include "shell/records/icon_image.h"
#include "shell/records/window_description.h"

namespace nurt::shell {

class BackendDelegate {
 public:
  virtual ~BackendDelegate() = default;
  // The loop has started: runs once, on the main thread, before any other event.
  virtual void on_first_start() = 0;
  // A request to the bridge scheme, with its body read whole; the answer to copy onto the
  // engine's response. Main thread.
  virtual SchemeResponse on_bridge_request(const RawBridgeRequest& request) = 0;
  // A request to the local scheme; the answer to copy onto the engine's response. Any thread:
  // the backend calls it on a worker.
  virtual SchemeResponse on_local_request(std::string_view host, std::string_view path) const = 0;
  // The window `label` is gone, by the user or otherwise. Main thread.
  virtual void on_window_destroyed(std::string_view label) = 0;
  // Something happened to an observed window. Main thread.
  virtual void on_window_event(std::string_view label, const WindowEvent& event) = 0;
  // The web view `webview_label` shows a new document: the page before it is gone. Main thread.
  virtual void on_page_committed(std::string_view webview_label) = 0;
  // The user activated the entry `rid` of a menu shown in window `window_label` (not a
  // predefined one: the backend carries those out itself). Main thread, after the menu closed.
  virtual void on_menu_activated(std::string_view window_label, ResourceId rid) = 0;
};

struct WindowOptions {
  const WindowDescription& description;
  const IconImage* icon;  // already checked; nullptr for none
};

struct WebViewOptions {
  std::string_view window_label;
  std::string_view webview_label;
  const WindowDescription& description;  // the web view's settings
  std::string address;                    // what it loads first
  std::vector<std::string> init_scripts;  // for every frame of every page, at document start
  std::string_view identifier;            // names the profile and cache folders
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the toolkit on the calling (main) thread; an error when no display can be opened.
  virtual Status open(BackendDelegate& delegate) = 0;
  // Runs the loop until quit(). A failure raised in a callback quits the loop and is raised
  // again from here once the loop has returned.
  virtual void run() = 0;
  // Ends the loop after the current event.
  virtual void quit() = 0;
  // After open(), before run(): claims `identifier` for this process. False when a process
  // holding it already runs and was asked to show its windows; true otherwise, also without a bus.
  virtual bool register_instance(std::string_view identifier) = 0;
  // Ends every call into the delegate: waits for those still running on other threads, and no
  // later event reaches it. Main thread; the delegate's owner calls it before the delegate, or
  // anything the delegate's calls use, goes.
  virtual void release_delegate() = 0;
  // Creates the top-level window `options` describes, shown unless it says otherwise.
  virtual Status create_window(const WindowOptions& options) = 0;
  // Creates the web view inside the existing window `options.window_label` and starts its load.
  virtual Status create_webview(const WebViewOptions& options) = 0;

  // What the command groups need of the toolkit; main thread only.
  // Starts reporting the window's events and its web view's new documents to the delegate.
  virtual void observe_window(std::string_view label) = 0;
  // Runs `script` in the main frame of web view `webview_label`, without waiting; false when
  // no such web view exists.
  virtual bool evaluate_script(std::string_view webview_label, const std::string& script) = 0;
  // The state of window `label`; nothing when it does not exist.
  virtual std::optional<WindowState> window_state(std::string_view label) const = 0;
  // Every monitor of the display, in the toolkit's order.
  virtual std::vector<MonitorInfo> monitors() const = 0;
  // The monitor that shows most of window `label`; nothing when there is no such window.
  virtual std::optional<MonitorInfo> window_monitor(std::string_view label) const = 0;
  // Where the pointer is on the screen; nothing when the display has no pointer.
  virtual std::optional<PhysicalPosition> cursor_position() const = 0;
  // Maximises window `label`, or restores it when it is maximised. Error when it does not exist.
  virtual Status toggle_maximize(std::string_view label) = 0;
  // Every web view, in the order they were created.
  virtual std::vector<WebViewInfo> all_webviews() const = 0;
  // Where web view `label` sits in its window and how large it is; nothing when it does not exist.
  virtual std::optional<WebViewGeometry> webview_geometry(std::string_view label) const = 0;
  // Shows `menu` as the menu bar of window `label` in place of any before; nullptr removes it.
  virtual Status set_window_menu(std::string_view label, const MenuLayout* menu) = 0;
  // Pops `menu` up over window `label`, at `position` (in the client area) or
  // at the pointer.
  virtual Status popup_menu(std::string_view label, const MenuLayout& menu, std::optional<PhysicalPosition> position) = 0;
};

}  // namespace nurt::shell
