// The seam between the shell's core and the window toolkit. The core says what it needs
// through `Backend`; the toolkit reports what happened through `BackendDelegate`, which the
// core implements. Toolkit types never cross this header. shell/gtk implements the backend
// on GTK 3 and WebKitGTK; tests use a fake.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"
#include "shell/bridge_road.h"
#include "shell/icon_image.h"
#include "shell/local_origin.h"
#include "shell/window_description.h"

namespace nurt::shell {

class BackendDelegate {
 public:
  virtual ~BackendDelegate() = default;
  // The loop has started: runs once, on the main thread, before any other event.
  virtual void on_first_start() = 0;
  // A request to the bridge scheme, with its body read whole. Main thread.
  virtual BridgeOutcome on_bridge_request(const RawBridgeRequest& request) = 0;
  // A request to the local scheme. Any thread: the backend calls it on a worker.
  virtual LocalResponse on_local_request(std::string_view host, std::string_view path) const = 0;
  // The window `label` is gone, by the user or otherwise. Main thread.
  virtual void on_window_destroyed(std::string_view label) = 0;
};

struct WindowSpec {
  const WindowDescription& description;
  const IconImage* icon;  // already checked; nullptr for none
};

struct WebViewSpec {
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
  // Creates the top-level window `spec` describes, shown unless it says otherwise.
  virtual Status create_window(const WindowSpec& spec) = 0;
  // Creates the web view inside the existing window `spec.window_label` and starts its load.
  virtual Status create_webview(const WebViewSpec& spec) = 0;
};

}  // namespace nurt::shell
