// The shell's backend on GTK 3 and WebKitGTK: the GLib main loop on the main thread, one
// GtkWindow per window description, one WebKitWebView in each, and the two URI schemes of the
// shell (the local origin and the bridge) on every web context.
//
// GTK types stay inside gtk_backend.cc: this header shows only the backend seam.
#pragma once

#include <memory>
#include <string>

#include "shell/backend/backend.h"

namespace nurt::shell::gtk {

struct BackendNative;  // the GTK objects, defined in native.h

class GtkBackend final : public Backend {
 public:
  // `program_name` becomes the program's name and class in the toolkit, so the windows'
  // class (WM_CLASS) is the same however the executable is named or started: the desktop
  // matches it to the program's desktop entry.
  explicit GtkBackend(std::string program_name);
  ~GtkBackend() override;

  Status open(BackendDelegate& delegate) override;
  void run() override;
  void quit() override;
  void release_delegate() override;
  Status create_window(const WindowOptions& options) override;
  Status create_webview(const WebViewOptions& options) override;
  // gtk_instance.cc
  bool register_instance(std::string_view identifier) override;

  // gtk_window_events.cc
  void observe_window(std::string_view label) override;
  bool evaluate_script(std::string_view webview_label, const std::string& script) override;
  // gtk_window_queries.cc
  std::optional<WindowState> window_state(std::string_view label) const override;
  std::vector<MonitorInfo> monitors() const override;
  std::optional<MonitorInfo> window_monitor(std::string_view label) const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  Status toggle_maximize(std::string_view label) override;
  std::vector<WebViewInfo> all_webviews() const override;
  std::optional<WebViewGeometry> webview_geometry(std::string_view label) const override;
  // gtk_menu.cc
  Status set_window_menu(std::string_view label, const MenuLayout* menu) override;
  Status popup_menu(std::string_view label, const MenuLayout& menu, std::optional<PhysicalPosition> position) override;

 private:
  std::string program_name_;
  std::unique_ptr<BackendNative> native_;
};

}  // namespace nurt::shell::gtk
